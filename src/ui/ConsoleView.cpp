// SPDX-License-Identifier: MIT
#include "ui/ConsoleView.h"

#include "console/ConsoleModel.h"

#include <QBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kFramesPerSecond = 60;
// Frames run at one tick at most, so that a view held up (a menu open, a
// slow machine) catches up briefly rather than racing through the backlog.
constexpr int kMaxFramesPerTick = 3;

} // namespace

// The console's picture, redrawn from the model after every frame run,
// already zoomed: each console pixel a square of device pixels, so that the
// painting only copies it.
class CConsoleScreen : public QWidget
{
public:
    explicit CConsoleScreen(const CConsoleModel& console, QWidget* pParent) : QWidget(pParent), m_console(console)
    {
        ShowColors(ScreenProfile::Exact);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(CConsoleModel::kWidth, CConsoleModel::kHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    QSize sizeHint() const override { return {CConsoleModel::kWidth * 3, CConsoleModel::kHeight * 3}; }

    void SetProfile(ScreenProfile profile)
    {
        ShowColors(profile);
        Update();
    }
    ScreenProfile GetProfile() const { return m_profile; }

    // The model's last frame into the zoomed image, each console colour as
    // the chosen screen shows it.
    void Update()
    {
        const qreal dpr = devicePixelRatioF();
        const QRect device = ConsoleScreenRect(size(), dpr);
        const int zoom = device.width() / CConsoleModel::kWidth;
        if (m_image.size() != device.size())
            m_image = QImage(device.size(), QImage::Format_RGB32);
        m_image.setDevicePixelRatio(dpr);
        const std::vector<std::uint16_t>& screen = m_console.Screen();
        const auto bytes = std::size_t(m_image.bytesPerLine());
        for (int y = 0; y < CConsoleModel::kHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y * zoom));
            const std::uint16_t* from = screen.data() + y * CConsoleModel::kWidth;
            for (int x = 0; x < CConsoleModel::kWidth; ++x) {
                std::fill_n(line + x * zoom, zoom, m_shown[from[x] & 0x7FFFu]);
            }
            for (int k = 1; k < zoom; ++k)
                std::memcpy(m_image.scanLine(y * zoom + k), line, bytes);
        }
        m_origin = QPointF(device.topLeft()) / dpr;
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { Update(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Drawn at a device pixel and not scaled, so that every console pixel
        // is the same whole number of device pixels across and down.
        const QRectF screen(m_origin, QSizeF(m_image.size()) / m_image.devicePixelRatio());
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(screen.toAlignedRect())));
        painter.fillRect(rect(), Qt::black);
        painter.setClipping(false);
        painter.drawImage(m_origin, m_image);
    }

private:
    // Every console colour as the profile's screen shows it, looked up for
    // each pixel of a frame: each 5-bit channel widened to 8 bits by
    // repeating its top bits, as emulators show it, then through the screen.
    // The frame's colours are the console's already, which the plain
    // mapping leaves as they are.
    void ShowColors(ScreenProfile profile)
    {
        m_profile = profile;
        m_shown.resize(kConsoleColorCount);
        for (std::size_t c = 0; c < kConsoleColorCount; ++c) {
            const ScreenRgb shown =
                ShowOnScreen(ExpandConsoleColor(std::uint16_t(c)), profile, ColorMapping::Plain);
            m_shown[c] = qRgb(shown.r, shown.g, shown.b);
        }
    }

    const CConsoleModel& m_console;
    ScreenProfile m_profile = ScreenProfile::Exact;
    std::vector<QRgb> m_shown;
    QImage m_image;
    QPointF m_origin;
};

QRect ConsoleScreenRect(QSize logical, qreal devicePixelRatio)
{
    const int w = int(logical.width() * devicePixelRatio), h = int(logical.height() * devicePixelRatio);
    const int zoom = std::max(1, std::min(w / CConsoleModel::kWidth, h / CConsoleModel::kHeight));
    const QSize size(CConsoleModel::kWidth * zoom, CConsoleModel::kHeight * zoom);
    return QRect(QPoint((w - size.width()) / 2, (h - size.height()) / 2), size);
}

std::uint32_t ConsoleKeyFor(int nQtKey)
{
    switch (nQtKey) {
    case Qt::Key_Left:
        return CConsoleModel::kKeyLeft;
    case Qt::Key_Right:
        return CConsoleModel::kKeyRight;
    case Qt::Key_Up:
        return CConsoleModel::kKeyUp;
    case Qt::Key_Down:
        return CConsoleModel::kKeyDown;
    case Qt::Key_A:
        return CConsoleModel::kKeyA;
    case Qt::Key_L:
    case Qt::Key_PageUp:
        return CConsoleModel::kKeyL;
    case Qt::Key_R:
    case Qt::Key_PageDown:
        return CConsoleModel::kKeyR;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return CConsoleModel::kKeyStart;
    default:
        return 0;
    }
}

CConsoleView::CConsoleView(std::vector<std::uint8_t> image, std::uint32_t nBlockOffset, QWidget* pParent)
    : QWidget(pParent), m_pConsole(std::make_unique<CConsoleModel>(std::move(image), nBlockOffset))
{
    setFocusPolicy(Qt::StrongFocus);
    m_pScreen = new CConsoleScreen(*m_pConsole, this);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pScreen, 1);

    // The console's keys as buttons, held while the mouse holds them.
    auto* pKeys = new QHBoxLayout;
    const struct
    {
        const char* szText;
        std::uint32_t key;
    } buttons[] = {
        {"L", CConsoleModel::kKeyL},          {"\xE2\x97\x80", CConsoleModel::kKeyLeft},
        {"\xE2\x96\xB2", CConsoleModel::kKeyUp}, {"\xE2\x96\xBC", CConsoleModel::kKeyDown},
        {"\xE2\x96\xB6", CConsoleModel::kKeyRight}, {"R", CConsoleModel::kKeyR},
        {"A", CConsoleModel::kKeyA},          {"Start", CConsoleModel::kKeyStart},
    };
    for (const auto& b : buttons) {
        auto* pButton = new QToolButton(this);
        pButton->setText(QString::fromUtf8(b.szText));
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setObjectName(QStringLiteral("consoleKey%1").arg(b.key));
        connect(pButton, &QToolButton::pressed, this, [this, key = b.key] {
            m_buttonKeys |= key;
            m_tappedKeys |= key;
        });
        connect(pButton, &QToolButton::released, this, [this, key = b.key] { m_buttonKeys &= ~key; });
        pKeys->addWidget(pButton);
    }
    pLayout->addLayout(pKeys);

    m_pScreen->Update();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1000 / kFramesPerSecond);
    connect(&m_timer, &QTimer::timeout, this, &CConsoleView::RunDueFrames);
    m_clock.start();
}

CConsoleView::~CConsoleView() = default;

void CConsoleView::RunDueFrames()
{
    const std::int64_t nDue = m_clock.elapsed() * kFramesPerSecond / 1000;
    std::int64_t nFrames = nDue - m_nFramesRun;
    if (nFrames > kMaxFramesPerTick) {
        m_nFramesRun = nDue - kMaxFramesPerTick; // the rest of the backlog dropped
        nFrames = kMaxFramesPerTick;
    }
    if (nFrames <= 0)
        return;
    RunFrames(int(nFrames));
    m_nFramesRun += nFrames;
}

void CConsoleView::RunFrames(int nFrames)
{
    for (int i = 0; i < nFrames; ++i) {
        m_pConsole->RunFrame(HeldKeys() | m_tappedKeys);
        m_tappedKeys = 0;
    }
    m_pScreen->Update();
}

void CConsoleView::SetScreenProfile(ScreenProfile profile)
{
    m_pScreen->SetProfile(profile);
}

ScreenProfile CConsoleView::GetScreenProfile() const
{
    return m_pScreen->GetProfile();
}

void CConsoleView::keyPressEvent(QKeyEvent* pEvent)
{
    const std::uint32_t key = ConsoleKeyFor(pEvent->key());
    if (key == 0) {
        QWidget::keyPressEvent(pEvent);
        return;
    }
    // A held key repeats by the viewer's own rule, not the desktop's.
    m_keyboardKeys |= key;
    m_tappedKeys |= key;
}

void CConsoleView::keyReleaseEvent(QKeyEvent* pEvent)
{
    const std::uint32_t key = ConsoleKeyFor(pEvent->key());
    if (key == 0) {
        QWidget::keyReleaseEvent(pEvent);
        return;
    }
    if (!pEvent->isAutoRepeat())
        m_keyboardKeys &= ~key;
}

void CConsoleView::showEvent(QShowEvent* pEvent)
{
    m_clock.restart();
    m_nFramesRun = 0;
    m_timer.start();
    QWidget::showEvent(pEvent);
}

void CConsoleView::hideEvent(QHideEvent* pEvent)
{
    m_timer.stop();
    m_keyboardKeys = m_buttonKeys = m_tappedKeys = 0;
    QWidget::hideEvent(pEvent);
}

void CConsoleView::focusOutEvent(QFocusEvent* pEvent)
{
    // A key released elsewhere would stay held.
    m_keyboardKeys = 0;
    QWidget::focusOutEvent(pEvent);
}
