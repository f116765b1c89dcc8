// Times as HTTP servers write them, and the Date header of a real reply.
#include <gtest/gtest.h>

#include "engine/net/net.h"
#include "loopback_http.h"

namespace tw::test {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kNavidad2020 = 1608892200000LL;  // 25/12/2020 10:30:00 UTC

TEST(HttpDate, ReadsTheDateHeadersFormAndIso8601InUtc) {
  struct Caso {
    const char* texto;
    std::int64_t ms;
  };
  // Surrounding blanks and the line ending are tolerated, as a header value may carry them. The
  // last entry is the final second of a leap day.
  const Caso buenas[] = {
      {"Fri, 25 Dec 2020 10:30:00 GMT", kNavidad2020},
      {"  Fri, 25 Dec 2020 10:30:00 GMT\r\n", kNavidad2020},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
      {"Thu, 29 Feb 2024 23:59:59 GMT", 1709251199000LL},
  };
  for (const Caso& c : buenas) EXPECT_EQ(unixMillisFromHttpDate(c.texto), c.ms) << c.texto;
  // Fractions are cut to whole milliseconds, not rounded: .5 gives 500 and .123456789 gives 123.
  const Caso iso[] = {
      {"2020-12-25T10:30:00Z", kNavidad2020},
      {"2020-12-25T10:30:00.5Z", kNavidad2020 + 500},
      {"2020-12-25T10:30:00.123456789Z\n", kNavidad2020 + 123},
      {"2024-02-29T00:00:00Z", 1709164800000LL},
  };
  for (const Caso& c : iso) EXPECT_EQ(unixMillisFromIsoUtc(c.texto), c.ms) << c.texto;
}

TEST(HttpDate, AnythingThatIsNotADateIsNone) {
  // The weekday must agree with the date, the day must exist in its month, and spacing is exact
  // inside the text although blanks around it are accepted. The ISO form is refused here, just as
  // the HTTP form is refused below.
  for (const char* t :
       {"", "soon", "Fri, 25 Dec 2020 10:30:00 UTC", "Sat, 25 Dec 2020 10:30:00 GMT" /* a Friday */,
        "Fri, 25 Dez 2020 10:30:00 GMT", "Mon, 31 Feb 2020 10:30:00 GMT", "Fri, 25 Dec 2020 24:00:00 GMT",
        "Fri, 25 Dec 2020 10:60:00 GMT", "Fri, 25 Dec 20x0 10:30:00 GMT", "Fri,  25 Dec 2020 10:30:00 GMT",
        "Fri, 25 Dec 2020 10:30:00 GMT x", "2020-12-25T10:30:00Z"})
    EXPECT_FALSE(unixMillisFromHttpDate(t)) << t;
  // UTC must be written as Z; a missing zone or an offset is refused. A fraction needs at least
  // one digit and at most nine, so ten digits fail where nine passed above.
  for (const char* t : {"", "2020-12-25", "2020-12-25T10:30:00", "2020-12-25T10:30:00+01:00", "2020-13-25T10:30:00Z",
                        "2023-02-29T10:30:00Z", "2020-12-25T10:30:00.Z", "2020-12-25T10:30:00.1234567890Z",
                        "2020-12-25 10:30:00Z", "-020-12-25T10:30:00Z", "2020-12-25T10:30:0xZ", "1608892200",
                        "Fri, 25 Dec 2020 10:30:00 GMT", "2020-12-25T10:30:00Z trailing"})
    EXPECT_FALSE(unixMillisFromIsoUtc(t)) << t;
}

TEST(HttpDate, AReplysDateHeaderIsKeptAndAKeptRequestWaitsForItsTaker) {
  LoopbackServer server;
  // The handler answers 404 on purpose: the Date header has to be readable even when the request
  // counts as failed.
  server.http.Get("/time", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_header("Date", "Fri, 25 Dec 2020 10:30:00 GMT");
  });
  server.http.Get("/none", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
  server.start();
  HttpClient client;
  client.keep("hora", client.get(server.url("/time"), 0, 3000ms));
  // A request never finishes inside get(), so the kept one is certain to be open here.
  EXPECT_TRUE(client.keptUnfinished());
  // An unknown name gives null and leaves the request kept under "hora" untouched.
  EXPECT_EQ(client.take("otra"), nullptr);
  for (int i = 0; i < 400 && client.keptUnfinished(); ++i) client.pollFor(50ms);
  EXPECT_FALSE(client.keptUnfinished());
  // Taking hands the request over and removes the entry, so a second take of the same name finds
  // nothing.
  HttpRequestPtr r = client.take("hora");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->status(), 404);
  EXPECT_EQ(r->date(), "Fri, 25 Dec 2020 10:30:00 GMT");
  EXPECT_EQ(client.take("hora"), nullptr) << "taken once";

  HttpRequestPtr sin = client.get(server.url("/none"));
  for (int i = 0; i < 400 && !sin->isDone(); ++i) client.pollFor(50ms);
  EXPECT_EQ(sin->text(), "x");
  // cpp-httplib writes no Date of its own: none is made up.
  EXPECT_EQ(sin->date(), "");
}

}  // namespace
}  // namespace tw::test
