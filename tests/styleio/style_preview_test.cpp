// The leading fields the style open dialog shows, and where the style's
// picture is looked for.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "styleio/style_preview.h"

namespace fs = std::filesystem;

namespace {

void le(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>(v >> (8 * i));
}

void str(std::string& s, const std::string& text) {
    le(s, static_cast<uint32_t>(text.size()));
    s += text;
}

std::string strings_tail(const std::string& description, const std::string& picture) {
    std::string s;
    str(s, "a");
    str(s, "bb");
    str(s, "");
    str(s, description);
    str(s, picture);
    return s;
}

// A grading file of version v; `extra` counts the version-gated values written.
std::string grading(int v, const std::string& description = "desc", const std::string& picture = "p.jpg") {
    std::string s;
    le(s, 0xAAAAAAAA);
    le(s, static_cast<uint32_t>(v));
    if (v >= 122 && v <= 149)
        le(s, 1);
    if (v >= 158)
        le(s, 2);
    if (v < 116)
        return s + strings_tail(description, picture);
    le(s, 3);
    le(s, 4);
    s += std::string(70, 'x');
    le(s, 5);
    return s + strings_tail(description, picture);
}

std::string design_grading(int v, const std::string& description = "desc") {
    std::string s;
    le(s, 0xB5686E9D);
    le(s, static_cast<uint32_t>(v));
    le(s, 1);
    s += std::string(70, 'x');
    le(s, 3);
    le(s, 4);
    return s + strings_tail(description, "p.jpg");
}

class Folder {
public:
    Folder() : m_path(fs::temp_directory_path() / ("vx_style_preview_" + std::to_string(::getpid()))) {
        fs::create_directories(m_path);
    }
    ~Folder() { fs::remove_all(m_path); }
    fs::path file(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_path / name, std::ios::binary) << bytes;
        return m_path / name;
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

}  // namespace

TEST(StylePreview, GradingVersions) {
    struct Row {
        int v;
        bool shown;
    };
    for (const Row& r : {Row{121, true}, Row{122, true}, Row{149, true}, Row{150, true}, Row{157, true},
                         Row{158, true}, Row{116, true}, Row{115, false}}) {
        SCOPED_TRACE(r.v);
        const auto info = styleio::ReadStyleInfo(grading(r.v), true);
        EXPECT_EQ(info.has_description, r.shown);
        EXPECT_EQ(info.description, r.shown ? "desc" : "");
        EXPECT_EQ(info.picture, r.shown ? "p.jpg" : "");
    }
}

TEST(StylePreview, LayoutFollowsTheExactEnding) {
    Folder dir;
    const auto design_as_ptn = styleio::ReadStyleInfo(dir.file("a.ptn", design_grading(120)));
    ASSERT_TRUE(design_as_ptn);
    EXPECT_FALSE(design_as_ptn->has_description);
    const auto grading_as_upper = styleio::ReadStyleInfo(dir.file("b.PTN", grading(120)));
    ASSERT_TRUE(grading_as_upper);
    EXPECT_FALSE(grading_as_upper->has_description);
    const auto design = styleio::ReadStyleInfo(dir.file("c.dgs", design_grading(120, "")));
    ASSERT_TRUE(design);
    EXPECT_TRUE(design->has_description);
    EXPECT_EQ(design->description, "");
    EXPECT_FALSE(styleio::ReadStyleInfo(dir.path() / "missing.ptn"));
}

TEST(StylePreview, DamagedStrings) {
    std::string huge = grading(120);
    // The description's length claims far more than the file holds.
    const size_t at = huge.size() - (4 + 4) - (4 + 5);
    huge[at + 3] = 0x7F;
    EXPECT_FALSE(styleio::ReadStyleInfo(huge, true).has_description);
    std::string cut = grading(120);
    cut.resize(cut.size() - 2);
    const auto info = styleio::ReadStyleInfo(cut, true);
    EXPECT_TRUE(info.has_description);
    EXPECT_EQ(info.picture, "") << "a picture name cut short is no name";
}

TEST(StylePreview, PictureLocatedOnlyAsARegularFileOfSensibleSize) {
    Folder dir;
    const fs::path style = dir.file("s.ptn", "x");
    dir.file("Photo.JPG", "jpegdata");
    fs::create_directories(dir.path() / "folder.jpg");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.jpg").c_str(), 0600), 0);
    dir.file("big.jpg", std::string(200, 'b'));

    const auto by_name = styleio::LocateStylePicture("D:\\pictures\\photo.jpg", style);
    ASSERT_TRUE(by_name);
    EXPECT_EQ(by_name->filename(), "Photo.JPG");
    EXPECT_TRUE(styleio::LocateStylePicture("Photo.JPG", style)) << "relative to the style's folder";
    EXPECT_FALSE(styleio::LocateStylePicture("folder.jpg", style));
    EXPECT_FALSE(styleio::LocateStylePicture("pipe.jpg", style));
    EXPECT_FALSE(styleio::LocateStylePicture("big.jpg", style, 100));
    EXPECT_TRUE(styleio::LocateStylePicture("big.jpg", style, 200));
    EXPECT_FALSE(styleio::LocateStylePicture("", style));
    EXPECT_FALSE(styleio::LocateStylePicture("nothing.jpg", style));
}
