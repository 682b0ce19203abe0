#include "io/StdioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FilePtr OpenRegularFile(const std::string& strPath)
{
    // Without blocking, so that a FIFO cannot wait for a writer, and without
    // making a terminal ours; reads of a regular file never block anyway.
    const int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    FilePtr file(fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(fd, "rb") : nullptr);
    if (!file)
        close(fd);
    return file;
}
