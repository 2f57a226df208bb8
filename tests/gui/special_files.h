#pragma once
// Files that are no regular file, for the tests of what the program opens.

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velmora::testing {

// A FIFO for the form to open. Should an open of it wait for a writer, one comes every
// few seconds and writes nothing, so that the test fails instead of hanging.
class Fifo {
public:
    explicit Fifo(std::string path) : m_path(std::move(path)) {
        EXPECT_EQ(::mkfifo(m_path.c_str(), 0600), 0);
        m_writer = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_lock);
            while (!m_wake.wait_for(lock, std::chrono::seconds(3), [this] { return m_done; })) {
                const int end = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
                if (end >= 0) ::close(end);
            }
        });
    }
    ~Fifo() {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        m_writer.join();
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_writer;
};

// A listening socket at `path`, closed when the test ends (its name stays in the folder).
class Socket {
public:
    explicit Socket(const std::string& path) : m_socket(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        EXPECT_LT(path.size(), sizeof address.sun_path) << path;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~Socket() { ::close(m_socket); }

private:
    int m_socket;
};

}  // namespace velmora::testing
