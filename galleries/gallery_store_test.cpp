#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/crawl_options.h"
#include "galleries/gallery.h"
#include "galleries/gallery_collection.h"
#include "galleries/gallery_download.h"
#include "galleries/gallery_text.h"
#include "galleries/picture.h"
#include "testing/fake_crawl_page.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::FakeCrawlPage;
using testing_support::TempDir;

class GalleryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(collection_.SetLocation(location_.Path()));
    gallery_ = collection_.FindOrCreateGalleryForUrl("http://h/cats.html");
    ASSERT_NE(gallery_, nullptr);
  }
  TempDir location_;
  CGalleryCollection collection_;
  CGallery* gallery_ = nullptr;
};

TEST_F(GalleryStore, SameNamesGetNumbersUpTo99) {
  FakeCrawlPage first("http://a/photos/cat.jpg", "http://h/cats.html");
  CPicture* stored = gallery_->StorePicture(&first, false);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(TextOf(stored->GetFileName()), "cat.jpg");
  EXPECT_EQ(TextOf(stored->GetReferer()), "http://h/cats.html");
  for (int n = 2; n <= 99; ++n) {
    FakeCrawlPage page("http://b" + std::to_string(n) + "/cat.jpg", "");
    CPicture* p = gallery_->StorePicture(&page, false);
    ASSERT_NE(p, nullptr) << n;
    EXPECT_EQ(TextOf(p->GetFileName()), "cat(" + std::to_string(n) + ").jpg");
  }
  FakeCrawlPage last("http://c/cat.jpg", "");
  EXPECT_EQ(gallery_->StorePicture(&last, false), nullptr);
  EXPECT_EQ(gallery_->GetPictureCount(), 99u);
}

TEST_F(GalleryStore, StoredPictureIsKnownUntilItsFileGoes) {
  FakeCrawlPage page("http://user:pw@a/p.jpg", "http://user:pw@h/cats.html");
  page.SetSize(120, 80);
  EXPECT_FALSE(gallery_->HasPictureFor(&page));
  CPicture* stored = gallery_->StorePicture(&page, false);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(TextOf(stored->GetAddress()), "http://a/p.jpg");  // no password on disk
  EXPECT_EQ(TextOf(stored->GetReferer()), "http://h/cats.html");
  EXPECT_EQ(stored->GetWidth(), 120);
  EXPECT_TRUE(gallery_->HasPictureFor(&page));
  EXPECT_EQ(location_.ReadFile("cats/p.jpg"), "data");
  EXPECT_EQ(location_.ReadFile("cats/cats.xml").find("pw"), std::string::npos);
  ASSERT_EQ(unlink(location_.Join("cats/p.jpg").c_str()), 0);
  EXPECT_FALSE(gallery_->HasPictureFor(&page));
  // Stored again under its old name; the stale record gives way.
  CPicture* again = gallery_->StorePicture(&page, false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(TextOf(again->GetFileName()), "p.jpg");
  EXPECT_TRUE(stored->IsDeleted());
  EXPECT_EQ(gallery_->GetPictureCount(), 1u);
}

TEST_F(GalleryStore, KeepFoldersStaysInsideAndNeverWritesThroughLinks) {
  TempDir outside;
  ASSERT_EQ(symlink(outside.Path().c_str(), location_.Join("cats/out").c_str()), 0);
  FakeCrawlPage small("http://h/a/b/c.gif", "", 3, "GIF");
  CPicture* stored = gallery_->StorePicture(&small, true);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(TextOf(stored->GetFileName()), "a\\b\\c.gif");
  EXPECT_EQ(location_.ReadFile("cats/a/b/c.gif"), "GIF");
  FakeCrawlPage climbing("http://h/../../x.jpg", "");
  CPicture* inside = gallery_->StorePicture(&climbing, true);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(TextOf(inside->GetFileName()), "x.jpg");
  FakeCrawlPage through_link("http://h/out/y.jpg", "");
  EXPECT_EQ(gallery_->StorePicture(&through_link, true), nullptr);
  EXPECT_FALSE(outside.Exists("y.jpg"));
  // A dangling link named like the picture is taken, not written through.
  ASSERT_EQ(symlink(outside.Join("z.jpg").c_str(), location_.Join("cats/z.jpg").c_str()), 0);
  FakeCrawlPage dangling("http://h/z.jpg", "");
  CPicture* beside = gallery_->StorePicture(&dangling, false);
  ASSERT_NE(beside, nullptr);
  EXPECT_EQ(TextOf(beside->GetFileName()), "z(2).jpg");
  EXPECT_FALSE(outside.Exists("z.jpg"));
}

TEST_F(GalleryStore, BeginDownloadReusesAnEqualRecordOnly) {
  CCrawlOptions options;
  options.MaxDepth = 2;
  CGalleryDownload* first = gallery_->BeginDownload("http://h/cats.html", &options);
  ASSERT_NE(first, nullptr);
  CCrawlOptions equal = options;
  equal.ReceiveTimeoutMs = options.ReceiveTimeoutMs + 1;  // not part of equality
  EXPECT_EQ(gallery_->BeginDownload("http://h/cats.html", &equal), first);
  EXPECT_EQ(gallery_->GetDownloadCount(), 1);
  FakeCrawlPage page("http://h/a.jpg", "");
  CPicture* stored = gallery_->StorePicture(&page, false);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetDownload(), first);

  CCrawlOptions deeper = options;
  deeper.MaxDepth = 3;
  CGalleryDownload* second = gallery_->BeginDownload("http://h/cats.html", &deeper);
  EXPECT_NE(second, first);
  CGalleryDownload* third = gallery_->BeginDownload("http://h/dogs.html", &options);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_EQ(gallery_->GetDownloadCount(), 3);
  // Back to the first: found again, and current.
  EXPECT_EQ(gallery_->BeginDownload("http://h/cats.html", &options), first);
  FakeCrawlPage next("http://h/b.jpg", "");
  EXPECT_EQ(gallery_->StorePicture(&next, false)->GetDownload(), first);
  // Without start page or options a record is never looked for.
  CGalleryDownload* bare = gallery_->BeginDownload(nullptr, nullptr);
  EXPECT_NE(gallery_->BeginDownload(nullptr, nullptr), bare);
  EXPECT_EQ(gallery_->GetDownloadCount(), 5);
}

TEST_F(GalleryStore, PositionsCountLivePicturesFromOne) {
  std::vector<CPicture*> pictures;
  for (const char* name : {"a", "b", "c", "d"}) {
    FakeCrawlPage page(std::string("http://h/") + name + ".jpg", "");
    pictures.push_back(gallery_->StorePicture(&page, false));
    ASSERT_NE(pictures.back(), nullptr);
  }
  gallery_->DeletePicture(false, pictures[1]);
  EXPECT_EQ(gallery_->GetPicturePosition(pictures[0]), 1u);
  EXPECT_EQ(gallery_->GetPicturePosition(pictures[1]), 0u);  // deleted
  EXPECT_EQ(gallery_->GetPicturePosition(pictures[2]), 2u);
  EXPECT_EQ(gallery_->GetPicturePosition(pictures[3]), 3u);
  EXPECT_EQ(gallery_->GetPicturePosition(nullptr), 0u);
  CGallery* other = collection_.FindOrCreateGalleryForUrl("http://h/other.html");
  FakeCrawlPage elsewhere("http://h/e.jpg", "");
  CPicture* foreign = other->StorePicture(&elsewhere, false);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(gallery_->GetPicturePosition(foreign), 0u);
  EXPECT_EQ(other->GetPicturePosition(foreign), 1u);
}

TEST_F(GalleryStore, StoreResourceKeepsFoldersWhenAsked) {
  collection_.SetDownloadGallery(gallery_);
  collection_.SetKeepFolders(true);
  FakeCrawlPage kept("http://h/a/b/c.jpg", "");
  CPicture* with_folders = collection_.StoreResource(&kept);
  ASSERT_NE(with_folders, nullptr);
  EXPECT_EQ(TextOf(with_folders->GetFileName()), "a\\b\\c.jpg");
  EXPECT_TRUE(location_.Exists("cats/a/b/c.jpg"));
  collection_.SetKeepFolders(false);
  FakeCrawlPage flat("http://h/a/b/d.jpg", "");
  CPicture* without = collection_.StoreResource(&flat);
  ASSERT_NE(without, nullptr);
  EXPECT_EQ(TextOf(without->GetFileName()), "d.jpg");
  EXPECT_TRUE(location_.Exists("cats/d.jpg"));
}

// A gallery folder that another program replaced by a link to a folder
// elsewhere is neither deleted through nor written through.
TEST_F(GalleryStore, GalleryFolderReplacedByALinkIsNotPassed) {
  FakeCrawlPage page("http://h/p.jpg", "");
  CPicture* stored = gallery_->StorePicture(&page, false);
  ASSERT_NE(stored, nullptr);
  TempDir outside;
  ASSERT_TRUE(outside.WriteFile("p.jpg", "theirs"));
  ASSERT_TRUE(outside.WriteFile("cats.xml", "theirs"));
  std::filesystem::remove_all(location_.Join("cats"));
  ASSERT_EQ(symlink(outside.Path().c_str(), location_.Join("cats").c_str()), 0);
  collection_.SetDownloadGallery(gallery_);
  gallery_->DeletePicture(false, stored);
  EXPECT_EQ(outside.ReadFile("p.jpg"), "theirs");
  FakeCrawlPage next("http://h/q.jpg", "");
  EXPECT_EQ(gallery_->StorePicture(&next, false), nullptr);
  EXPECT_FALSE(outside.Exists("q.jpg"));
  EXPECT_EQ(outside.ReadFile("cats.xml"), "theirs");
}

// A name longer than the file system takes is stored shortened, keeping its
// extension and the numbers that tell equal names apart.
TEST_F(GalleryStore, OverlongNamesAreStoredShortened) {
  const std::string stem(5000, 'n');
  FakeCrawlPage first("http://h/" + stem + ".jpg", "");
  FakeCrawlPage second("http://other/" + stem + ".jpg", "");
  CPicture* one = gallery_->StorePicture(&first, false);
  CPicture* two = gallery_->StorePicture(&second, false);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(TextOf(one->GetFileName()), std::string(251, 'n') + ".jpg");
  EXPECT_EQ(TextOf(two->GetFileName()), std::string(248, 'n') + "(2).jpg");
  EXPECT_EQ(location_.ReadFile("cats/" + TextOf(two->GetFileName())), "data");
  CGalleryCollection reader;
  ASSERT_TRUE(reader.SetLocation(location_.Path()));
  EXPECT_EQ(reader.FindGallery("cats")->GetPictureCount(), 2u);
}

TEST_F(GalleryStore, NothingIsStoredIntoADeletedGallery) {
  FakeCrawlPage page("http://h/p.jpg", "http://h/cats.html");
  collection_.SetDownloadGallery(gallery_);
  collection_.DeleteGallery(false, gallery_);
  EXPECT_EQ(collection_.StoreResource(&page), nullptr);
  EXPECT_EQ(gallery_->StorePicture(&page, false), nullptr);
  EXPECT_FALSE(location_.Exists("cats"));
  EXPECT_FALSE(location_.Exists("cats.Deleted.0"));
}

// Another program's half-written description file makes the reload fail:
// the gallery is retired and nothing overwrites what the file holds.
TEST_F(GalleryStore, StoringAfterAFailedReloadStoresNothing) {
  collection_.SetDownloadGallery(gallery_);
  FakeCrawlPage first("http://h/first.jpg", "");
  ASSERT_NE(collection_.StoreResource(&first), nullptr);
  const std::string half = location_.ReadFile("cats/cats.xml").substr(0, 200);
  ASSERT_TRUE(location_.WriteFile("cats/cats.xml", half));
  const struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, location_.Join("cats/cats.xml").c_str(), times, 0), 0);
  FakeCrawlPage second("http://h/second.jpg", "");
  EXPECT_EQ(collection_.StoreResource(&second), nullptr);
  EXPECT_TRUE(gallery_->IsDeleted());
  EXPECT_EQ(collection_.FindGallery("cats"), nullptr);
  EXPECT_EQ(location_.ReadFile("cats/cats.xml"), half);
  EXPECT_FALSE(location_.Exists("cats/second.jpg"));
  EXPECT_TRUE(location_.Exists("cats/first.jpg"));
}

// Pictures stored by a crawl are recorded in batches: none is lost when the
// collection goes, when another program rewrites the file meanwhile, or
// when a forced refresh reads the gallery again.
TEST(GalleryStoreBatches, PendingPicturesAreNeverLost) {
  TempDir location;
  const int count = CGallery::kSavePictures + 7;
  auto store = [](CGalleryCollection* collection, const std::string& name) {
    FakeCrawlPage page("http://h/" + name, "");
    return collection->StoreResource(&page) != nullptr;
  };
  {
    CGalleryCollection collection;
    ASSERT_TRUE(collection.SetLocation(location.Path()));
    CGallery* gallery = collection.FindOrCreateGalleryForUrl("http://h/cats.html");
    ASSERT_NE(gallery, nullptr);
    collection.SetDownloadGallery(gallery);
    ASSERT_TRUE(store(&collection, "0.jpg"));
    ASSERT_TRUE(gallery->SavePendingPictures());
    ASSERT_TRUE(store(&collection, "1.jpg"));
    // Another program rewrites the file (as it was after the first picture,
    // or after both when the interval has passed); the reload before the
    // next store keeps the pending picture.
    const std::string xml = location.ReadFile("cats/cats.xml");
    ASSERT_NE(xml.find("0.jpg"), std::string::npos);
    ASSERT_TRUE(location.WriteFile("cats/cats.xml", xml));
    const struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, location.Join("cats/cats.xml").c_str(), times, 0), 0);
    for (int n = 2; n < count; ++n) ASSERT_TRUE(store(&collection, std::to_string(n) + ".jpg"));
    EXPECT_EQ(gallery->GetPictureCount(), static_cast<uint32_t>(count));
    // A forced refresh writes what is pending before it reads again.
    ASSERT_TRUE(store(&collection, "last.jpg"));
    collection.Refresh(true);
    ASSERT_EQ(collection.FindGallery("cats"), gallery);
    EXPECT_EQ(gallery->GetPictureCount(), static_cast<uint32_t>(count + 1));
    ASSERT_TRUE(store(&collection, "after.jpg"));
  }
  // The collection went with a picture perhaps pending: it was written.
  CGalleryCollection again;
  ASSERT_TRUE(again.SetLocation(location.Path()));
  CGallery* gallery = again.FindGallery("cats");
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(gallery->GetPictureCount(), static_cast<uint32_t>(count + 2));
  for (const char* name : {"0.jpg", "1.jpg", "last.jpg", "after.jpg"}) {
    EXPECT_NE(gallery->FindPictureByName(name), nullptr) << name;
  }
}

TEST_F(GalleryStore, ReferringPageNamesTheGalleryWithoutADownloadGallery) {
  FakeCrawlPage page("http://x/p.jpg", "http://h/dogs/index.html");
  EXPECT_FALSE(collection_.IsAlreadyStored(&page));
  EXPECT_EQ(collection_.FindGallery("dogs-index"), nullptr);  // not made by asking
  CPicture* stored = collection_.StoreResource(&page);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetGallery()->GetName(), "dogs-index");
  EXPECT_TRUE(collection_.IsAlreadyStored(&page));
  EXPECT_EQ(collection_.StoreResource(&page), nullptr);
  FakeCrawlPage orphan("http://x/q.jpg", "");
  EXPECT_EQ(collection_.StoreResource(&orphan), nullptr);
}

// The download job's thread stores while the user-interface thread walks,
// refreshes and reads the galleries.
TEST(GalleryCollectionThreaded, StoringWhileTheInterfaceWalksAndRefreshes) {
  TempDir location;
  CGalleryCollection collection;
  ASSERT_TRUE(collection.SetLocation(location.Path()));
  CGallery* gallery = collection.FindOrCreateGalleryForUrl("http://h/run.html");
  ASSERT_NE(gallery, nullptr);
  collection.SetDownloadGallery(gallery);
  constexpr int kPictures = 1000;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < kPictures; ++i) {
      FakeCrawlPage page("http://h/p/" + std::to_string(i) + ".jpg", "http://h/run.html");
      if (!collection.IsAlreadyStored(&page)) collection.StoreResource(&page);
    }
    done = true;
  });
  uint32_t walked = 0;
  while (!done) {
    collection.Refresh(false);
    for (CPicture* p = collection.FirstPicture(gallery); p; p = collection.NextPicture(p)) {
      walked += TextOf(p->GetFileName()).empty() ? 0 : 1;
    }
    gallery->GetPictureCount();
    gallery->GetXmlPath();
    collection.HasPictures();
    // The interface thread is not a busy loop; give the worker the mutex.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  worker.join();
  collection.ClearDownloadGallery();
  EXPECT_EQ(gallery->GetPictureCount(), static_cast<uint32_t>(kPictures));
  EXPECT_FALSE(gallery->IsDeleted());
  // Everything stored is in the description file.
  CGalleryCollection reader;
  ASSERT_TRUE(reader.SetLocation(location.Path()));
  EXPECT_EQ(reader.FindGallery("run")->GetPictureCount(), static_cast<uint32_t>(kPictures));
}

}  // namespace
