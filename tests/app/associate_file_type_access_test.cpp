#include "app/associate_file_type_access.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"

namespace fs = std::filesystem;

TEST(AssociateFileType, WritesDesktopEntryAndMimeType) {
    std::string pattern = (fs::temp_directory_path() / "vx_assoc_XXXXXX").string();
    const fs::path home = mkdtemp(pattern.data());
    CAssociateFileTypeAccess a;
    a.set_data_home(home);
    a.SetExtension("mkr");
    a.SetOpenCommand("/opt/vx/vx_yqm");
    a.SetDocumentClass("mkr.Document");
    a.SetDefaultIcon("vx_yqm");
    EXPECT_TRUE(a.RegisterAll());

    const std::string desktop = *platform::read_file(home / "applications" / "vx_yqm-mkr.document.desktop");
    EXPECT_NE(desktop.find("Exec=/opt/vx/vx_yqm %f\n"), std::string::npos);
    EXPECT_NE(desktop.find("MimeType=application/x-vx-yqm-mkr;\n"), std::string::npos);
    const std::string mime = *platform::read_file(home / "mime" / "packages" / "vx_yqm-mkr.xml");
    EXPECT_NE(mime.find("<glob pattern=\"*.mkr\""), std::string::npos);

    // The last started copy wins.
    a.SetOpenCommand("/home/u/new place/vx_yqm");
    a.RegisterAll();
    EXPECT_NE(platform::read_file(a.desktop_file())->find("Exec=\"/home/u/new place/vx_yqm\" %f"),
              std::string::npos);
    fs::remove_all(home);
}

TEST(AssociateFileType, QuotesExecLinesOnlyWhenNeeded) {
    struct Row { const char* program; const char* exec; };
    for (const Row& r : {Row{"/usr/bin/vx_yqm", "/usr/bin/vx_yqm %f"},
                         Row{"/a b/vx", "\"/a b/vx\" %f"},
                         Row{"/a$b/vx", "\"/a\\\\$b/vx\" %f"},
                         Row{"/100%/vx", "/100%%/vx %f"}}) {
        SCOPED_TRACE(r.program);
        EXPECT_EQ(CAssociateFileTypeAccess::exec_line(r.program), r.exec);
    }
}

TEST(AssociateFileType, EmptyExtensionWritesNothing) {
    std::string pattern = (fs::temp_directory_path() / "vx_assoc_XXXXXX").string();
    const fs::path home = mkdtemp(pattern.data());
    CAssociateFileTypeAccess a;
    a.set_data_home(home);
    EXPECT_TRUE(a.RegisterAll());
    EXPECT_TRUE(fs::is_empty(home));
    fs::remove_all(home);
}
