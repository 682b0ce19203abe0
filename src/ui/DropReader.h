// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class QThread;

// What a drop brings once its files and folders are read: the pictures among
// them in the order they go in, which of them the list held already, and how
// many dropped files were not pictures.
struct ReadDrop {
    std::vector<std::string> paths;
    std::vector<bool> inList;
    int nRow = -1; // where they were dropped, as the views give it
    int nSkipped = 0;
};

// Reads dropped files and folders on a worker thread, one drop after the
// other, so that a large folder never holds the window up; each drop comes
// back on the window's thread, in the order of the drops.
class CDropReader : public QObject
{
    Q_OBJECT

public:
    explicit CDropReader(QObject* pParent = nullptr);
    // Stops the reading under way and waits for its thread.
    ~CDropReader() override;

    // Reads the drop after those before it. held: the load paths of the
    // list's photos, which the pictures found are compared with.
    void Read(QList<QUrl> urls, int nRow, std::vector<std::string> held);
    // Some drop has not come back yet.
    bool IsReading() const;
    // Gives up every drop that has not come back: none of them will.
    void CancelAll();

signals:
    void dropRead(const ReadDrop& drop);

private:
    struct Job;
    void StartNext();
    void OnFinished();

    std::deque<std::shared_ptr<Job>> m_waiting;
    std::shared_ptr<Job> m_pRunning;
    QThread* m_pThread = nullptr;
};
