#include "platform/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kavrion {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kavrion-file-io-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    size_t FilesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }

    fs::path dir_;
};

mode_t Type(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Renaming a file over a node replaces the node itself: `--report /dev/null` as root would remove
// the system's null device. A node is written into as it stands, and a FIFO without a reader is
// refused at once instead of waited on.
TEST_F(FileIo, DevicesAndFifosAreWrittenThroughNeverReplaced) {
    const std::string fifo = Path("out.fifo"), device = Path("null"), link = Path("link.html");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; // needs root
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    const size_t files = FilesInDir();

    struct Case {
        const char* what;
        std::string path;
        bool reader; // a reader holds the FIFO open
        bool written;
        mode_t type;
        std::string node; // the node that must keep its type
    } cases[] = {
        {"FIFO with a reader", fifo, true, true, S_IFIFO, fifo},
        {"FIFO without a reader", fifo, false, false, S_IFIFO, fifo},
        {"link to a FIFO with a reader", link, true, true, S_IFIFO, fifo},
        {"character device", device, false, true, S_IFCHR, device},
    };
    for (const Case& c : cases) {
        if (c.type == S_IFCHR && !haveDevice) continue;
        const int reader = c.reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        ASSERT_EQ(c.reader, reader >= 0) << c.what;
        errno = 0;
        EXPECT_EQ(WriteFileAtomic(c.path, "<html>report</html>"), c.written) << c.what;
        if (!c.written) {
            EXPECT_EQ(errno, ENXIO) << c.what;
        }
        if (reader >= 0) {
            char got[64] = {};
            EXPECT_EQ(::read(reader, got, sizeof got - 1), 19) << c.what;
            EXPECT_STREQ(got, "<html>report</html>") << c.what;
            ::close(reader);
        }
        EXPECT_EQ(Type(c.node), c.type) << c.what;
        EXPECT_EQ(FilesInDir(), files) << c.what << ": no temporary file may stay";
    }
}

// Opening a FIFO to read waits for a writer, for ever: a reader of setup and tool files refuses it,
// and a device at once.
TEST_F(FileIo, ReadingRefusesFifosAndDevicesWithoutWaiting) {
    const std::string fifo = Path("setup.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadWholeFile(fifo, 1 << 20));
    EXPECT_FALSE(ReadWholeFile("/dev/zero", 1 << 20));
    EXPECT_FALSE(ReadWholeFile(dir_.string(), 1 << 20));
}

} // namespace
} // namespace kavrion
