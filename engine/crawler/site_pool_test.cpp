// The site pool against scripted servers on 127.0.0.1: hosts are the
// servers' "address:port" names, so that every connection is real.

#include "engine/crawler/site_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/crawl_options.h"
#include "engine/crawler/site.h"
#include "engine/http/http_client.h"
#include "engine/http/request_monitor.h"
#include "testing/http_server.h"

namespace {

using testing_support::HttpResponse;
using testing_support::HttpServer;

class SitePoolTest : public testing::Test {
 protected:
  SitePoolTest() {
    options_.ConnectionsTotal = 2;
    options_.ConnectionsPerServer = 1;
    for (const char* address : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
      servers_.push_back(std::make_unique<HttpServer>(address));
      servers_.back()->Serve("robots.txt", HttpResponse::Status(404));
    }
  }

  std::string Host(int i) const { return servers_[i]->host(); }
  int RobotsRequests(int i) const {
    int count = 0;
    for (const auto& request : servers_[i]->Requests()) count += request.target == "/robots.txt";
    return count;
  }
  // Ends every robots.txt request asked for so far, as the crawler's run
  // loop does: the request monitor runs until nothing is left to watch.
  void ReadRobots() { RunRequestMonitor(nullptr); }
  // An activated site for the host, its robots.txt read.
  CSite* SiteFor(int i) {
    CSite* site = nullptr;
    EXPECT_FALSE(pool_.GetSiteForUrl(Host(i).c_str(), &site)) << Host(i);
    if (site != nullptr && !site->IsRobotsRead()) ReadRobots();
    return site;
  }
  // Deactivates the sites in turn, each one idle longer than the next.
  static void EndInTurn(std::initializer_list<CSite*> sites) {
    for (CSite* site : sites) {
      site->EndActivity();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a later idle tick
    }
  }

  std::vector<std::unique_ptr<HttpServer>> servers_;
  CCrawlOptions options_;
  int robots_read_ = 0;
  CSitePool pool_{&options_, [this](CSite*) { ++robots_read_; }};
};

TEST_F(SitePoolTest, RobotsTxtIsReadBeforeTheHostGetsAnotherSite) {
  options_.ConnectionsPerServer = 2;
  CSite* first = nullptr;
  EXPECT_FALSE(pool_.GetSiteForUrl(Host(0).c_str(), &first));
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsRobotsRead());
  // While the rules are coming, the host's pages wait.
  EXPECT_TRUE(pool_.IsHostAtLimit(Host(0).c_str()));
  CSite* second = nullptr;
  EXPECT_TRUE(pool_.GetSiteForUrl(Host(0).c_str(), &second));
  EXPECT_EQ(second, nullptr);
  ReadRobots();
  EXPECT_EQ(robots_read_, 1);
  EXPECT_TRUE(first->IsRobotsRead());
  EXPECT_FALSE(pool_.IsHostAtLimit(Host(0).c_str()));
  // A second connection of the host asks for nothing.
  EXPECT_FALSE(pool_.GetSiteForUrl(Host(0).c_str(), &second));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->IsRobotsRead());
  EXPECT_TRUE(pool_.IsHostAtLimit(Host(0).c_str()));
  EXPECT_EQ(RobotsRequests(0), 1);
}

TEST_F(SitePoolTest, ThirdPageOfAHostWithTwoActiveSitesWaits) {
  options_.ConnectionsTotal = 8;
  options_.ConnectionsPerServer = 2;
  ASSERT_NE(SiteFor(0), nullptr);
  ASSERT_NE(SiteFor(0), nullptr);
  CSite* third = nullptr;
  EXPECT_TRUE(pool_.GetSiteForUrl(Host(0).c_str(), &third));
  EXPECT_EQ(third, nullptr);
  EXPECT_EQ(pool_.ConnectedCount(), 2);
}

TEST_F(SitePoolTest, FullPoolClosesTheConnectionIdleLongest) {
  CSite* a = SiteFor(0);
  CSite* b = SiteFor(1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EndInTurn({b, a});  // b is idle longer, though a comes first by name
  CSite* c = SiteFor(2);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(pool_.IsHostConnected(Host(0).c_str()));
  EXPECT_FALSE(pool_.IsHostConnected(Host(1).c_str()));
  EXPECT_TRUE(pool_.IsHostConnected(Host(2).c_str()));
  EXPECT_EQ(pool_.ConnectedCount(), 2);
  EXPECT_EQ(pool_.IdleCount(), 1);

  // The closed site connects again when its host comes back, closing the one
  // idle longest by then; its robots.txt is not asked for again.
  EndInTurn({a, c});
  EXPECT_EQ(SiteFor(1), b);
  EXPECT_FALSE(pool_.IsHostConnected(Host(0).c_str()));
  EXPECT_TRUE(pool_.IsHostConnected(Host(1).c_str()));
  EXPECT_EQ(RobotsRequests(1), 1);
}

TEST_F(SitePoolTest, NoSiteWhenEveryConnectionIsInUse) {
  ASSERT_NE(SiteFor(0), nullptr);
  ASSERT_NE(SiteFor(1), nullptr);
  CSite* site = reinterpret_cast<CSite*>(1);
  EXPECT_FALSE(pool_.GetSiteForUrl(Host(2).c_str(), &site));
  EXPECT_EQ(site, nullptr);
  EXPECT_FALSE(pool_.IsHostConnected(Host(2).c_str()));
  EXPECT_EQ(pool_.ConnectedCount(), 2);
  EXPECT_TRUE(servers_[2]->Requests().empty());
}

TEST_F(SitePoolTest, HostWhoseConnectionCannotBeOpenedGetsNoSite) {
  for (const char* host : {"bad_host!", "a b", "", "h:99999"}) {
    CSite* site = reinterpret_cast<CSite*>(1);
    EXPECT_FALSE(pool_.GetSiteForUrl(host, &site)) << host;
    EXPECT_EQ(site, nullptr) << host;
  }
  EXPECT_EQ(pool_.ConnectedCount(), 0);
  EXPECT_EQ(pool_.IdleCount(), 0);
}

}  // namespace
