// The face's picture kept between runs: what is stored under a key comes
// back under that key only, whole and unchanged; anything else in the file
// gives no picture; the key follows the look and the fonts; and a window
// whose face finds its picture shows it without drawing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <QImage>
#include <QTemporaryDir>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/face_cache.h"
#include "ui/face_widget.h"
#include "ui/key_layout.h"
#include "support/scoped_env.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

QImage Picture(QSize size, qreal ratio, QRgb colour) {
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(colour);
    // Something that is not the same everywhere.
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, x % image.height(), qRgb(x % 256, 7, 200));
    return image;
}

class FacePictureCacheTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    fs::path File() const { return fs::path(m_dir.path().toStdString()) / "cache" / "vexlo" / "face.picture"; }
};

TEST_F(FacePictureCacheTest, WhatIsStoredComesBackUnderItsKeyOnly) {
    const CFacePictureCache cache(File());
    EXPECT_TRUE(cache.Load("a key").isNull());   // nothing stored yet
    const QImage picture = Picture(QSize(60, 40), 2.0, qRgb(10, 20, 30));
    ASSERT_TRUE(cache.Store("a key", picture));
    const QImage back = cache.Load("a key");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), picture.size());
    EXPECT_EQ(back.devicePixelRatio(), 2.0);
    EXPECT_EQ(back, picture);
    EXPECT_TRUE(cache.Load("another key").isNull());
    EXPECT_TRUE(cache.Load("a ke").isNull());
    // The last one stored is the one kept.
    ASSERT_TRUE(cache.Store("another key", Picture(QSize(30, 20), 1.0, qRgb(1, 2, 3))));
    EXPECT_TRUE(cache.Load("a key").isNull());
    EXPECT_FALSE(cache.Load("another key").isNull());
    // Private, in a private folder.
    struct stat st{};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(File().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FacePictureCacheTest, ADamagedOrOldFileGivesNoPicture) {
    const CFacePictureCache cache(File());
    const QImage picture = Picture(QSize(50, 30), 1.0, qRgb(200, 100, 0));
    ASSERT_TRUE(cache.Store("k", picture));
    std::string whole;
    {
        std::ifstream in(File(), std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto rewrite = [&](const std::string& bytes) {
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
    };
    const std::string cases[] = {
        whole.substr(0, whole.size() - 1),    // a byte short
        whole + "x",                          // a byte too many
        "VXFACE 2" + whole.substr(8),         // another format
        whole.substr(0, 30),                  // cut inside the header
        std::string(),                        // empty
        "VXFACE 1\nk\n50 30 999 1000\n" + whole.substr(whole.size() - 50 * 30 * 4),   // wrong line length
        "VXFACE 1\nk\n-50 30 200 1000\n",     // a negative width
    };
    for (const std::string& bytes : cases) {
        rewrite(bytes);
        EXPECT_TRUE(cache.Load("k").isNull()) << bytes.substr(0, 40);
    }
    rewrite(whole);
    EXPECT_EQ(cache.Load("k"), picture);
    // A picture a week old is drawn again.
    const std::time_t old = std::time(nullptr) - 8 * 24 * 3600;
    const utimbuf times{old, old};
    ASSERT_EQ(::utime(File().c_str(), &times), 0);
    EXPECT_TRUE(cache.Load("k").isNull());
    // A folder where the file should be: nothing stored, nothing read.
    fs::remove(File());
    fs::create_directories(File());
    EXPECT_FALSE(cache.Store("k", picture));
    EXPECT_TRUE(cache.Load("k").isNull());
}

TEST_F(FacePictureCacheTest, TheKeyFollowsTheLookTheSizeThePixelRatioAndTheFonts) {
    const std::string data = m_dir.path().toStdString() + "/data";
    const CScopedEnv dataHome("XDG_DATA_HOME", data.c_str());
    const FaceLook plain{100, false};
    const QSize size(kFaceWidth, kFaceHeight);
    const std::string key = CFacePictureCache::KeyOf(plain, 1.0, size);
    EXPECT_EQ(CFacePictureCache::KeyOf(plain, 1.0, size), key);
    EXPECT_NE(CFacePictureCache::KeyOf(FaceLook{150, false}, 1.0, size), key);
    EXPECT_NE(CFacePictureCache::KeyOf(FaceLook{100, true}, 1.0, size), key);
    EXPECT_NE(CFacePictureCache::KeyOf(plain, 2.0, size), key);
    EXPECT_NE(CFacePictureCache::KeyOf(plain, 1.0, size + QSize(1, 0)), key);
    // The user's fonts folder appears: other fonts may be in use.
    fs::create_directories(data + "/fonts");
    const std::string withFonts = CFacePictureCache::KeyOf(plain, 1.0, size);
    EXPECT_NE(withFonts, key);
    // A font added to it.
    const std::time_t later = std::time(nullptr) + 5;
    const utimbuf times{later, later};
    ASSERT_EQ(::utime((data + "/fonts").c_str(), &times), 0);
    EXPECT_NE(CFacePictureCache::KeyOf(plain, 1.0, size), withFonts);
    EXPECT_EQ(key.find('\n'), std::string::npos);
}

TEST_F(FacePictureCacheTest, TheFaceTakesItsStoredPictureAndStoresTheOneItDraws) {
    auto cache = std::make_shared<const CFacePictureCache>(File());
    CFaceWidget::SetPictureCache(cache);
    const FaceLook look{100, false};
    const QSize size(kFaceWidth, kFaceHeight);
    const qreal ratio = 1.0;
    QImage drawn;
    {
        // None stored: the face is drawn, and kept for the next start.
        CFaceWidget face;
        face.SetLook(look);
        ASSERT_EQ(face.size(), size);
        ASSERT_EQ(face.devicePixelRatioF(), ratio);
        face.DrawAhead();
        drawn = face.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }   // the picture is stored by the time the face is gone
    const QImage stored = cache->Load(CFacePictureCache::KeyOf(look, ratio, size));
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored, drawn);
    // A face with that picture stored shows it: here a picture that is
    // plainly not a drawn face.
    const QImage marked = Picture(size, ratio, qRgb(0, 255, 0));
    ASSERT_TRUE(cache->Store(CFacePictureCache::KeyOf(look, ratio, size), marked));
    {
        CFaceWidget face;
        face.SetLook(look);
        face.DrawAhead();
        const QImage shown = face.grab().toImage();
        EXPECT_EQ(shown.pixel(kFaceWidth / 2, kFaceHeight - 3), qRgb(0, 255, 0));
    }
    CFaceWidget::SetPictureCache(nullptr);
}

}  // namespace
}  // namespace vexlo::testing
