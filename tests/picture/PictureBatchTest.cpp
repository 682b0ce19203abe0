// SPDX-License-Identifier: MIT
// The parallel loader gives byte for byte what one thread gives, drops what is
// cancelled before it starts, never runs more than the memory budget at once
// (but always one load), and resolves relative paths when they are queued.

#include "PictureFixtures.h"

#include "picture/PictureBatch.h"
#include "picture/PictureFit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A picture of its own, as bytes, for comparing results.
struct Result {
    // Stays the only meaningful field when a load gives no picture: the sizes remain 0 and the
    // bytes empty.
    PictureStatus status;
    int nWidth = 0, nHeight = 0;
    std::uint32_t layout = 0;
    Bytes pixels;
};

// Loads every path into the same 240 x 160 box and returns the results in the order of the paths,
// whatever order the threads finish in.
std::vector<Result> LoadAll(unsigned nThreads, const std::vector<std::string>& paths)
{
    // Sized before the first load, so each callback writes an element of its own without a lock
    // and the vector never moves under a running thread. It is declared before the batch and so
    // outlives it.
    std::vector<Result> results(paths.size());
    CPictureBatch batch(nThreads);
    for (std::size_t i = 0; i < paths.size(); ++i)
        batch.Load(paths[i], 240, 160, [&results, i](PictureBatchResult r) {
            Result& result = results[i];
            result.status = r.status;
            if (r.pPicture != nullptr) {
                result.nWidth = r.pPicture->width;
                result.nHeight = r.pPicture->height;
                result.layout = r.pPicture->layout;
                const std::size_t n = std::size_t(r.pPicture->width) * r.pPicture->height *
                                      PPL_BytesPerPixel(r.pPicture->layout);
                // The callback has to free the picture, so its bytes are copied out first.
                result.pixels.assign(r.pPicture->pixels, r.pPicture->pixels + n);
                PPL_FreePicture(r.pPicture);
            }
        });
    // The results may be read only after this: until then callbacks may still be writing to them.
    batch.Wait();
    return results;
}

// Loads the same list with one thread and with eight and compares them entry by entry, failed
// loads included.
TEST(PictureBatch, ManyThreadsGiveTheBytesOfOne)
{
    CPictureFolder folder;
    std::vector<std::string> paths;
    const struct {
        const char* szName;
        int nWidth, nHeight;
        const char* szFormat;
    } kPictures[] = {{"a.jpg", 1600, 1203, "jpeg"}, {"b.png", 900, 700, "png"},
                     {"c.png", 50, 40, "png"},      {"d.bmp", 640, 480, "bmp"},
                     {"e.jpg", 333, 999, "jpeg"}};
    for (const auto& p : kPictures) {
        WriteWithQt(folder.Path(p.szName), NoiseImage(p.nWidth, p.nHeight), p.szFormat, 90);
        paths.push_back(folder.Path(p.szName));
    }
    WriteBytes(folder.Path("turned.jpg"), JpegWithOrientation(PatternImage(300, 200), 6));
    paths.push_back(folder.Path("turned.jpg"));
    // Only the first four of the eight signature bytes, so the loader meets a file that ends
    // before any header.
    WriteBytes(folder.Path("broken.png"), Bytes{0x89, 'P', 'N', 'G'});
    paths.push_back(folder.Path("broken.png"));
    paths.push_back(folder.Path("missing.jpg"));
    // Each picture several times, so that threads race on the same files.
    std::vector<std::string> many;
    // Eight paths taken four times make 32 loads, and equal paths lie eight entries apart.
    for (int i = 0; i < 4; ++i)
        many.insert(many.end(), paths.begin(), paths.end());

    const std::vector<Result> one = LoadAll(1, many);
    const std::vector<Result> all = LoadAll(8, many);
    ASSERT_EQ(one.size(), all.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].status, all[i].status) << many[i];
        EXPECT_EQ(one[i].nWidth, all[i].nWidth) << many[i];
        EXPECT_EQ(one[i].nHeight, all[i].nHeight) << many[i];
        EXPECT_EQ(one[i].layout, all[i].layout) << many[i];
        EXPECT_TRUE(one[i].pixels == all[i].pixels) << many[i];
    }
    // The first eight results follow the order of the paths: 0 is a.jpg, 5 is turned.jpg and 7 is
    // missing.jpg. These checks catch both runs being wrong in the same way.
    EXPECT_EQ(one[0].status, PictureStatus::Loaded);
    // The height decides here: 160/1203 is smaller than 240/1600, so the width comes to about 213
    // and not 240.
    EXPECT_EQ(one[0].nWidth, FitIntoBox(1600, 1203, 240, 160).nWidth);
    EXPECT_EQ(one[5].nWidth, FitIntoBox(200, 300, 240, 160).nWidth); // upright
    EXPECT_EQ(one[7].status, PictureStatus::NotFound);
}

// A loader whose loads wait at a gate until the test opens it, recording what
// it was asked for and how much ran at once.
class CGatedLoader {
public:
    // Records the start before waiting, so a test can see which loads hold a thread. The wait
    // gives up the mutex, which lets further loads enter and be recorded too. Once the gate is
    // open it stays open, and later loads pass straight through.
    PPL_Picture* Load(const std::string& strPath, PictureStatus* pStatus)
    {
        {
            std::unique_lock lock(m_mutex);
            m_started.push_back(strPath);
            // The test's thread and the waiting loads share one condition variable, so all are
            // woken and each checks its own condition.
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_bOpen; });
        }
        *pStatus = PictureStatus::NotFound;
        // No picture is made, so the callbacks have nothing to free.
        return nullptr;
    }
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_bOpen = true;
        m_changed.notify_all();
    }
    // Blocks until at least n loads have entered Load. With the gate shut, n must not exceed the
    // number of loads the batch can run at once, or this never returns.
    void WaitForStarts(std::size_t n)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_started.size() >= n; });
    }
    // Returns a copy made under the lock, since loads may still be adding to the list.
    std::vector<std::string> Started()
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bOpen = false;
    std::vector<std::string> m_started;
};

// The estimate a test gives in a photo's name: ".../80a" takes 80 bytes. The
// name is read after the last separator: the batch has made the path absolute.
std::size_t BytesNamed(const std::string& strPath)
{
    // std::stoul stops at the first character that is no digit: "/tmp/80a" is cut to "80a" and
    // gives 80. A name without leading digits throws.
    return std::size_t(std::stoul(strPath.substr(strPath.find_last_of("/\\") + 1)));
}

// strName in the root, as an absolute path of this system: "/80a", or on
// Windows in the root of the working directory's drive.
std::string Rooted(const std::string& strName)
{
    return std::filesystem::absolute("/" + strName).string();
}

// With an estimate of 0 the budget never holds a load back, so only the number of threads limits
// what runs.
std::size_t NoEstimate(const std::string&, int, int)
{
    return 0;
}

// Which loads of "0".."5" the test cancels while load "0" holds the one thread.
struct CancelCase {
    const char* szName;
    std::vector<int> cancelled; // -1: CancelAll
    // The loads whose callbacks ran, in the order they ran.
    std::vector<int> reported;
};

class PictureBatchCancel : public testing::TestWithParam<CancelCase> {};

// One thread and a shut gate make the outcome certain: load 0 occupies the thread, and loads 1 to
// 5 are still queued when the cancelling happens.
TEST_P(PictureBatchCancel, DropsQueuedLoadsWithoutCallingBack)
{
    const CancelCase& c = GetParam();
    CGatedLoader loader;
    // The mutex and the list lie outside the batch's scope, so they outlive the threads whose
    // callbacks use them.
    std::mutex mutex;
    std::vector<int> reported;
    {
        CPictureBatch batch(1, 1000, NoEstimate,
                            [&](const std::string& strPath, int, int, const PhotoFrame&, PictureStatus* pStatus) {
                                return loader.Load(strPath, pStatus);
                            });
        std::vector<std::uint64_t> ids;
        for (int i = 0; i < 6; ++i)
            ids.push_back(batch.Load("/" + std::to_string(i), 240, 160, [&, i](PictureBatchResult) {
                std::lock_guard lock(mutex);
                reported.push_back(i);
            }));
        // Without this wait load 0 might itself still be queued, and cancelling it would drop it.
        loader.WaitForStarts(1);
        for (int n : c.cancelled) {
            if (n < 0)
                batch.CancelAll();
            else
                batch.Cancel(ids[std::size_t(n)]);
        }
        // Opened only after the cancelling, since an open gate would let queued loads run before
        // they could be dropped.
        loader.Open();
        batch.Wait();
    }
    EXPECT_EQ(reported, c.reported);
}

// Cancelling 1 and 5 leaves 0, 2, 3 and 4. Load 0 is reported in every case, even under CancelAll,
// because it has already started.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureBatchCancel,
    testing::Values(CancelCase{"nothing", {}, {0, 1, 2, 3, 4, 5}},
                    CancelCase{"one_queued", {3}, {0, 1, 2, 4, 5}},
                    CancelCase{"first_and_last_queued", {1, 5}, {0, 2, 3, 4}},
                    CancelCase{"the_running_one_finishes", {0}, {0, 1, 2, 3, 4, 5}},
                    CancelCase{"all", {-1}, {0}}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.szName; });

// Two of ten loads wait at the gate when the batch goes out of scope. The other eight must neither
// start nor call back, while the two running ones still report.
TEST(PictureBatch, DestroyingItDropsWhatIsQueuedAndWaitsForWhatRuns)
{
    CGatedLoader loader;
    std::atomic<int> nReported = 0;
    // Declared outside the batch's scope because it must run while the destructor blocks, and is
    // joined after it.
    std::thread opener;
    {
        CPictureBatch batch(2, 1000, NoEstimate,
                            [&](const std::string& strPath, int, int, const PhotoFrame&, PictureStatus* pStatus) {
                                return loader.Load(strPath, pStatus);
                            });
        for (int i = 0; i < 10; ++i)
            batch.Load("/" + std::to_string(i), 240, 160, [&](PictureBatchResult) { ++nReported; });
        loader.WaitForStarts(2);
        opener = std::thread([&] {
            // Gives the destructor time to drop the queue. If the gate opened first, the freed
            // threads could take further loads and the counts would pass 2.
            std::this_thread::sleep_for(50ms);
            loader.Open();
        });
    }
    opener.join();
    EXPECT_EQ(nReported, 2);
    EXPECT_EQ(loader.Started().size(), 2u);
}

// Of 100 bytes, 80 and 80 do not fit together but 80 and 10 do, so the small load has to overtake
// the large one set aside.
TEST(PictureBatch, ALoadSetAsideForTheBudgetLetsSmallerOnesPassAndCanBeCancelled)
{
    CGatedLoader loader;
    std::mutex mutex;
    std::vector<std::string> reported;
    {
        // Estimates from the names: ".../80a" takes 80 bytes of the budget of 100.
        CPictureBatch batch(
            2, 100, [](const std::string& strPath, int, int) { return BytesNamed(strPath); },
            [&](const std::string& strPath, int, int, const PhotoFrame&, PictureStatus* pStatus) {
                return loader.Load(strPath, pStatus);
            });
        // Absolute already, as the loads see them.
        const std::string a = Rooted("80a"), b = Rooted("80b"), c = Rooted("10c");
        std::vector<std::uint64_t> ids;
        for (const std::string& strPath : {a, b, c})
            ids.push_back(batch.Load(strPath, 240, 160, [&, strPath](PictureBatchResult) {
                std::lock_guard lock(mutex);
                reported.push_back(strPath);
            }));
        // One of the two large loads has no room while the other runs (which
        // one the workers reach first is theirs to decide); "/10c" has room
        // and starts.
        loader.WaitForStarts(2);
        std::vector<std::string> started = loader.Started();
        // Sorting puts "10c" before either "80" name, so the checks below do not depend on which
        // load started first.
        std::sort(started.begin(), started.end());
        ASSERT_EQ(started.size(), 2u);
        EXPECT_EQ(started[0], c);
        const bool bFirstRuns = started[1] == a;
        EXPECT_TRUE(bFirstRuns || started[1] == b);
        // Cancels whichever large load did not start. Wait can then return only if the batch no
        // longer counts that load as outstanding.
        batch.Cancel(ids[bFirstRuns ? 1 : 0]);
        loader.Open();
        batch.Wait();
        std::sort(reported.begin(), reported.end());
        // The loads that started are exactly those that reported; the cancelled one is in neither
        // list.
        EXPECT_EQ(reported, started);
    }
    EXPECT_EQ(loader.Started().size(), 2u);
}

// Loads whose estimates are given by their names, against a budget.
struct BudgetCase {
    const char* szName;
    unsigned nThreads;
    std::size_t nBudget;
    // One load per entry; the number serves both as its name and as its estimate in bytes.
    std::vector<std::size_t> estimates;
};

class PictureBatchBudget : public testing::TestWithParam<BudgetCase> {};

// The loader does the accounting itself: each load adds its bytes on entry and takes them off on
// leaving, so the peaks show what really ran together.
TEST_P(PictureBatchBudget, NeverRunsMoreThanTheBudgetAtOnce)
{
    const BudgetCase& c = GetParam();
    std::mutex mutex;
    std::size_t nRunningBytes = 0;
    int nRunning = 0;
    std::size_t nMostBytes = 0;
    int nMostLoads = 0;
    bool bOverWithOthers = false;
    std::atomic<int> nReported = 0;
    {
        CPictureBatch batch(
            c.nThreads, c.nBudget,
            [](const std::string& strPath, int, int) { return BytesNamed(strPath); },
            [&](const std::string& strPath, int, int, const PhotoFrame&, PictureStatus* pStatus) {
                const std::size_t nBytes = BytesNamed(strPath);
                {
                    std::lock_guard lock(mutex);
                    nRunningBytes += nBytes;
                    ++nRunning;
                    nMostBytes = std::max(nMostBytes, nRunningBytes);
                    nMostLoads = std::max(nMostLoads, nRunning);
                    // A load larger than the whole budget may run, but only alone: 500 bytes
                    // against a budget of 100 is no error while nothing else runs.
                    if (nRunningBytes > c.nBudget && nRunning > 1)
                        bOverWithOthers = true;
                }
                // Keeps the loads running long enough to overlap; instant ones might never meet,
                // and the peaks would show nothing.
                std::this_thread::sleep_for(2ms);
                {
                    std::lock_guard lock(mutex);
                    nRunningBytes -= nBytes;
                    --nRunning;
                }
                *pStatus = PictureStatus::Unsupported;
                return nullptr;
            });
        for (std::size_t nBytes : c.estimates)
            batch.Load("/" + std::to_string(nBytes), 240, 160, [&](PictureBatchResult) { ++nReported; });
        batch.Wait();
    }
    // Every load must report, so one too large for the budget is not left waiting for ever.
    EXPECT_EQ(nReported, int(c.estimates.size()));
    EXPECT_FALSE(bOverWithOthers) << "most bytes at once: " << nMostBytes;
    // The budget does not serialise loads that fit side by side.
    if (c.nBudget >= 4 * *std::max_element(c.estimates.begin(), c.estimates.end())) {
        // Checked where four of the largest loads fit: 1000 against 4 * 100 qualifies, while
        // "mixed" does not, as 4 * 950 is 3800.
        EXPECT_GT(nMostLoads, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureBatchBudget,
    testing::Values(BudgetCase{"small_loads_side_by_side", 8, 1000, std::vector<std::size_t>(40, 100)},
                    BudgetCase{"mixed", 8, 1000, {900, 100, 100, 500, 500, 300, 700, 50, 950, 10, 10, 400, 600}},
                    BudgetCase{"each_alone_over_the_budget", 6, 100, {500, 200, 300, 1000, 150}},
                    BudgetCase{"unknown_sizes_count_nothing", 4, 1000, std::vector<std::size_t>(20, 0)}),
    [](const testing::TestParamInfo<BudgetCase>& info) { return info.param.szName; });

// The working directory changes between queueing and loading, so a path resolved only when its
// load starts would point into the second folder.
TEST(PictureBatch, ResolvesRelativePathsOnTheCallingThread)
{
    CPictureFolder folder;
    const std::filesystem::path first = folder.Path("first");
    const std::filesystem::path second = folder.Path("second");
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    // The working directory belongs to the whole process, so it is put back at the end for the
    // tests that follow.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::string strAbsolute = Rooted("already/absolute.png");
    CGatedLoader loader;
    {
        CPictureBatch batch(1, 1000, NoEstimate,
                            [&](const std::string& strPath, int, int, const PhotoFrame&, PictureStatus* pStatus) {
                                return loader.Load(strPath, pStatus);
                            });
        std::filesystem::current_path(first);
        // Occupies the only thread, so the next two loads are still queued when the directory
        // changes.
        batch.Load("holder", 240, 160, {});
        loader.WaitForStarts(1);
        batch.Load("photos/beach.jpg", 240, 160, {});
        batch.Load(strAbsolute, 240, 160, {});
        // The list moves the working directory while the loads still wait.
        std::filesystem::current_path(second);
        loader.Open();
        batch.Wait();
    }
    std::filesystem::current_path(previous);
    const std::vector<std::string> started = loader.Started();
    ASSERT_EQ(started.size(), 3u);
    // Index 0 is the holder. Both sides are made canonical because the working directory may be
    // reported with symbolic links resolved; the weak form also accepts a photo that does not
    // exist.
    EXPECT_EQ(std::filesystem::weakly_canonical(started[1]),
              std::filesystem::weakly_canonical(first / "photos/beach.jpg"));
    // A path that was absolute from the start must arrive unchanged, character for character.
    EXPECT_EQ(started[2], strAbsolute);
}

} // namespace
