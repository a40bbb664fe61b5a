// A library the tests preload into the program to stand for a file system whose close reports
// a failed write (as a network file system does when the data it deferred cannot be written):
// the close of a file open for writing whose name in the current folder holds the text of
// VASK_FAIL_CLOSE closes the file and fails with EIO. The file is found by its identity, since
// a file made unnamed and linked later has no name of its own in /proc.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool named(int fd, const char* text)
{
    struct stat file {};
    const int mode = ::fcntl(fd, F_GETFL);
    if (mode < 0 || (mode & O_ACCMODE) == O_RDONLY || ::fstat(fd, &file) != 0) return false;
    DIR* folder = ::opendir(".");
    if (folder == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(folder)) {
        struct stat st {};
        if (std::strstr(entry->d_name, text) == nullptr) continue;
        if (::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            found = found || (st.st_dev == file.st_dev && st.st_ino == file.st_ino);
    }
    ::closedir(folder);
    return found;
}

}  // namespace

extern "C" int fclose(std::FILE* file)
{
    using Close = int (*)(std::FILE*);
    static const Close real = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "fclose"));
    const char* text = std::getenv("VASK_FAIL_CLOSE");
    const bool fails = text != nullptr && *text != '\0' && named(::fileno(file), text);
    const int closed = real(file);
    if (!fails) return closed;
    errno = EIO;
    return EOF;
}
