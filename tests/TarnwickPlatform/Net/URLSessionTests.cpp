#include "TarnwickPlatform/Net/URLSession.h"
#include "tests/TarnwickPlatform/Net/Kinds.h"
#include "tests/Waiting.h"
#include "tests/servers/HostileServer.h"
#include "tests/servers/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarnwick {
namespace {

using Kind = NetError::Kind;

ServedAnswer echo(const ServedRequest& request) {
    return {.headers = {{"X-Method", request.method}}, .body = request.target + request.body};
}

void neverAnswer(HostileConnection& connection) {
    connection.waitForClient();
}

TEST(URLSession, sendsMethodHeadersAndBodyAndGivesTheAnswer) {
    LoopbackServer server(echo);
    URLSession session({.additionalHeaders = {{"User-Agent", "Test/1"}, {"Accept", "b/b"}}});
    const auto answer = session
                            .data({.url = server.url("/a/../b%2f?x=1#y"),
                                   .method = "POST",
                                   .headers = {{"Accept", "a/a"}},
                                   .body = std::string("a\0b", 3)})
                            .get();
    EXPECT_EQ(answer.response.status, 200);
    EXPECT_EQ(*answer.response.headers.find("x-method"), "POST");
    EXPECT_EQ(answer.body, "/a/../b%2f?x=1" + std::string("a\0b", 3));
    EXPECT_EQ(answer.response.expectedLength, std::int64_t(answer.body.size()));
    const auto request = server.requests().at(0);
    EXPECT_EQ(*request.headers.find("User-Agent"), "Test/1");
    EXPECT_EQ(*request.headers.find("Accept"), "a/a");
    EXPECT_EQ(*request.headers.find("Accept-Encoding"), "identity");
    for (const char* name : {"Content-Type", "Expect", "Cookie"})
        EXPECT_FALSE(request.headers.find(name)) << name;
}

TEST(URLSession, speaksEveryMethodAndKeepsNoCookies) {
    LoopbackServer server([](const ServedRequest& request) {
        return ServedAnswer{.status = 404,
                            .headers = {{"Set-Cookie", "a=b"}},
                            .body = request.method + std::to_string(request.body.size())};
    });
    URLSession session;
    for (const std::string method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
        EXPECT_EQ(session.data({.url = server.url("/"), .method = method}).get().body,
                  method + "0");
    const auto head = session.data({.url = server.url("/"), .method = "HEAD"}).get();
    EXPECT_EQ(head.response.status, 404);
    EXPECT_EQ(head.body, "");
    for (const ServedRequest& request : server.requests())
        EXPECT_FALSE(request.headers.find("Cookie"));
}

TEST(URLSession, reachesTheLoopbackAddressOfIPv6) {
    if (!std::filesystem::exists("/proc/net/if_inet6"))
        GTEST_SKIP() << "This machine has no IPv6.";
    LoopbackServer server(echo, "::1");
    EXPECT_EQ(URLSession().data({.url = server.url("/six")}).get().body, "/six");
}

TEST(URLSession, asksNoProxyForALoopbackAddress) {
    LoopbackServer server(echo);
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    EXPECT_EQ(URLSession().data({.url = server.url("/near")}).get().body, "/near");
    unsetenv("http_proxy");
}

TEST(URLSession, answersManyRequestsAtOnce) {
    std::atomic<int> asking = 0;
    LoopbackServer server([&](const ServedRequest& request) {
        ++asking; // none is answered before all are asked
        return eventually([&] { return asking >= 6; }) ? echo(request) : ServedAnswer{};
    });
    URLSession session;
    std::vector<std::future<Answer>> answers;
    for (int i = 0; i < 6; ++i)
        answers.push_back(session.data({.url = server.url("/" + std::to_string(i))}));
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].get().body, "/" + std::to_string(i));
}

struct Progress : TaskDelegate {
    std::vector<std::int64_t> sent;
    void didSendBody(std::int64_t now, std::int64_t expected) override {
        EXPECT_EQ(expected, 8 << 20);
        sent.push_back(now);
    }
};

TEST(URLSession, reportsWhatIsSentUpToTheWhole) {
    LoopbackServer server([](const ServedRequest& request) {
        return ServedAnswer{.body = std::to_string(request.body.size())};
    });
    const auto progress = std::make_shared<Progress>();
    const std::string body(8 << 20, 'x');
    const URLRequest request{.url = server.url("/"), .method = "POST", .body = body};
    EXPECT_EQ(URLSession().data(request, progress).get().body, std::to_string(body.size()));
    EXPECT_GT(progress->sent.size(), 2u);
    EXPECT_EQ(std::ranges::adjacent_find(progress->sent, std::greater_equal<>()),
              progress->sent.end());
    EXPECT_EQ(progress->sent.back(), 8 << 20);
}

TEST(URLSession, saysWhyThereIsNoAnswer) {
    HostileServer silent(neverAnswer);
    int closed = 0;
    {
        HostileServer gone("");
        closed = gone.port();
    }
    const auto text = "http://127.0.0.1:" + std::to_string(closed) + "/secret";
    const struct {
        URLRequest request;
        const char* sentence;
    } rows[] = {
        {{.url = silent.url()}, "The request timed out."},
        {{.url = *URL::parse(text)}, "The connection to the server fails."},
        // No server is asked for a name that can't be one.
        {{.url = *URL::parse("http://" + std::string(70, 'x') + ".example/")},
         "A server with that name is not found."},
        {{.url = *URL::parse("http://user:secret@127.0.0.1/")}, "The request cannot be sent."},
        {{.url = *URL::parse("gopher://127.0.0.1/")}, "The request cannot be sent."},
        {{.url = silent.url(), .headers = {{"A", "secret\r\nB: c"}}},
         "The request cannot be sent."},
        {{.url = silent.url(), .method = "GET / HTTP/1.1\r\n"}, "The request cannot be sent."},
    };
    URLSession session({.timeout = 0.2});
    for (const auto& [request, sentence] : rows)
        EXPECT_STREQ(failure(session.data(request)).value().what(), sentence);
    EXPECT_EQ(kindOf(session.data({.url = silent.url(), .timeout = 0.01})), Kind::timedOut);
}

TEST(URLSession, waitsForNoHandshakeLongerThanItsConnectTimeout) {
    HostileServer silent(neverAnswer);
    const auto url = URL::parse("https://127.0.0.1:" + std::to_string(silent.port()) + "/");
    URLSession session({.timeout = 60, .connectTimeout = 0.05});
    EXPECT_EQ(kindOf(session.data({.url = *url})), Kind::timedOut);
}

TEST(URLSession, endsARequestWhoseStopIsRequested) {
    HostileServer silent(neverAnswer);
    URLSession session;
    std::stop_source stop;
    auto first = session.data({.url = silent.url()}, {}, stop.get_token());
    auto second = session.data({.url = silent.url()});
    EXPECT_TRUE(eventually([&] { return silent.open() == 2; }));
    stop.request_stop();
    EXPECT_EQ(kindOf(std::move(first)), Kind::cancelled);
    EXPECT_TRUE(eventually([&] { return silent.open() == 1; }));
    EXPECT_EQ(kindOf(session.data({.url = silent.url()}, {}, stop.get_token())), Kind::cancelled);
    EXPECT_EQ(second.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
}

TEST(URLSession, cancelsWhatIsUnderWayWhenItEnds) {
    HostileServer silent(neverAnswer);
    auto session = std::make_unique<URLSession>();
    auto answer = session->data({.url = silent.url()});
    auto stream = session->bytes({.url = silent.url()});
    std::stop_source stop;
    auto stopped = session->data({.url = silent.url()}, {}, stop.get_token());
    std::thread ending([&] { session.reset(); });
    EXPECT_THROW(stream.response(), NetError);
    ending.join();
    stop.request_stop(); // of no one any more
    stream.cancel();
    EXPECT_EQ(kindOf(std::move(answer)), Kind::cancelled);
    EXPECT_EQ(kindOf(std::move(stopped)), Kind::cancelled);
}

} // namespace
} // namespace tarnwick
