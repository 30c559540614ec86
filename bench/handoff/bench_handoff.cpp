// How long the hand-off takes: from a boot address reaching the login browser's
// before-navigate handler to the game page's request arriving at the game server. The game
// server answers on its own thread and stamps each request the moment its request line is in.
#include "jovgamefrm.h"
#include "jovloginfrm.h"
#include "launchertestenv.h"
#include "webbrowserwithui.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A loopback HTTP/1.0 server: one small game page per request, arrival time per path.
class StampingServer {
public:
    StampingServer()
    {
        // The address is zeroed, so the port is 0 and the kernel picks a free loopback port, which
        // getsockname then reads back.
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_socket, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The thread starts last, once m_socket and m_port are set.
        m_thread = std::thread([this] { serve(); });
    }
    ~StampingServer()
    {
        // shutdown wakes the accept that is blocked in serve, and the loop then sees m_stop and
        // ends before the join.
        m_stop = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }

    int port() const { return m_port; }
    // Returns false while the path has not arrived yet; the caller polls it from the main thread.
    bool arrival(const std::string &path, Clock::time_point *at)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_arrivals.find(path);
        if (found == m_arrivals.end())
            return false;
        *at = found->second;
        return true;
    }

private:
    void serve()
    {
        while (!m_stop) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            ssize_t n;
            // Reading stops once the request line is complete, so the stamp is taken before any
            // headers are read.
            while (request.find("\r\n") == std::string::npos &&
                   (n = ::read(client, buffer, sizeof buffer)) > 0)
                request.append(buffer, size_t(n));
            const Clock::time_point now = Clock::now();
            // For "GET /p HTTP/1.0" the path is the text between the first and second spaces,
            // "/p".
            const size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // emplace keeps the first stamp if the same path is requested again.
                m_arrivals.emplace(path, now);
            }
            static const std::string page =
                "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 44\r\n\r\n"
                "<!DOCTYPE html><title>game</title><p>game</p>";
            ::write(client, page.data(), page.size());
            ::close(client);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    // Written by the destructor and read by the serving thread.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Guards m_arrivals between the serving thread and arrival().
    std::mutex m_mutex;
    std::map<std::string, Clock::time_point> m_arrivals;
};

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char **argv)
{
    prepareLauncherTestEnvironment();
    // The attribute must be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Nine counted runs by default, at least one, so the median below always has data.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    StampingServer server;
    jovloginfrm = new Tjovloginfrm;
    jovgamefrm = new Tjovgamefrm;
    std::vector<double> latencies;
    // Run 0 warms the engine up and is not counted.
    for (int run = 0; run <= runs; ++run) {
        // Each run uses its own path so its arrival stamp cannot be confused with an earlier
        // run's.
        const std::string path = "/oxbow_gameboot.php?zoneid=12&sid=bench&run=" + std::to_string(run);
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(server.port()) +
                            QString::fromStdString(path);
        bool cancel = false;
        // The clock starts just before the handler is called, so the handler's own work is part of
        // the latency.
        const Clock::time_point start = Clock::now();
        jovloginfrm->wbrwsrwth1BeforeNavigate2(url, true, &cancel);
        Clock::time_point arrived;
        QElapsedTimer bound;
        bound.start();
        // The server stamps on its own thread, so the main loop keeps processing events until the
        // stamp appears, for at most 60 s.
        while (!server.arrival(path, &arrived) && bound.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (bound.elapsed() >= 60000) {
            std::fprintf(stderr, "run %d: no request within 60 s\n", run);
            return 1;
        }
        // Let the page finish before the next hand-off.
        while (jovgamefrm->wbrwsrwth_game->Busy() && bound.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (run > 0)
            latencies.push_back(milliseconds(arrived - start));
    }
    std::sort(latencies.begin(), latencies.end());
    // With nine values the median is index 4, the fifth; with an even count this picks the upper
    // of the two middle values.
    std::printf("hand-off latency over %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n", runs,
                latencies[latencies.size() / 2], latencies.front(), latencies.back());
    delete jovgamefrm;
    delete jovloginfrm;
    return 0;
}
