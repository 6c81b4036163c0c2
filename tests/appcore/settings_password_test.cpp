#include "appcore/settings_password.h"

#include <gtest/gtest.h>

#include <string>

#include "appcore/marker_app_settings.h"
#include "temp_dir.h"

namespace {

// Few rounds keep the settings tests quick; the rounds are in the record.
constexpr uint32_t kQuick = 10;

}  // namespace

// Records written before the hashing moved to libcrypto, and the published
// PBKDF2-HMAC-SHA256 answers written as records: each must keep verifying.
TEST(SettingsPassword, KnownRecordsVerify) {
    struct Row { const char* name; const char* record; const char* password; };
    for (const Row& r : {
             Row{"earlier program, 1000 rounds",
                 "$pbkdf2-sha256$1000$7882bf1070e8e1a4d659e310198b0457$"
                 "1ee1a56166454c43ee64763cb34bd242d78567c29b81e0063692f7844d887549",
                 "Kennwort"},
             Row{"earlier program, empty password",
                 "$pbkdf2-sha256$1$150b523f18e47b2cf20eb70c1578299a$"
                 "c7741538bb265fac2f6596bd9b6fe2695768b36f6402aadb8fb7b28b40186d65",
                 ""},
             Row{"published answer, 4096 rounds of \"salt\"",
                 "$pbkdf2-sha256$4096$73616c74$c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a",
                 "password"},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(appcore::is_password_record(r.record));
        EXPECT_TRUE(appcore::verify_password_record(r.record, r.password));
        EXPECT_FALSE(appcore::verify_password_record(r.record, std::string(r.password) + "x"));
    }
}

TEST(SettingsPassword, RecordHoldsNoTraceOfThePassword) {
    const std::string a = appcore::make_password_record("secret1");
    const std::string b = appcore::make_password_record("secret1");
    EXPECT_NE(a, b);  // salted
    EXPECT_EQ(a.find("secret1"), std::string::npos);
    EXPECT_EQ(a.rfind("$pbkdf2-sha256$50000$", 0), 0u);
    EXPECT_TRUE(appcore::is_password_record(a));
    EXPECT_TRUE(appcore::verify_password_record(a, "secret1"));
    EXPECT_TRUE(appcore::verify_password_record(b, "secret1"));
    EXPECT_FALSE(appcore::verify_password_record(a, "secret2"));
    EXPECT_FALSE(appcore::verify_password_record(a, ""));
    EXPECT_TRUE(appcore::verify_password_record(appcore::make_password_record("", kQuick), ""));
}

TEST(SettingsPassword, MalformedRecordsNeverMatch) {
    const std::string good = appcore::make_password_record("pw", kQuick);
    const std::string tail = good.substr(good.find('$', 15));  // "$salt$hash"
    for (const std::string& bad : {
             std::string(""), std::string("pw"), std::string("$pbkdf2-sha256$"), "$pbkdf2-sha256$0" + tail,
             "$pbkdf2-sha256$99999999999" + tail, "$pbkdf2-sha256$-5" + tail, "$pbkdf2-sha256$10x" + tail,
             good.substr(0, good.size() - 2), good + "00", good.substr(0, good.size() - 1) + "g",
             "$pbkdf2-sha256$10$$" + good.substr(good.size() - 64)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(appcore::is_password_record(bad));
        EXPECT_FALSE(appcore::verify_password_record(bad, "pw"));
    }
}

TEST(SettingsPassword, ProfileKeepsOnlyTheHash) {
    appcore_test::TempDir dir;
    CMarkerAppSettings s(appcore::SettingsFiles::in_folder(dir.path));
    s.SetSettingsPassword("Kennwort");
    EXPECT_EQ(s.Preferences.bUseSysPwd, 1);
    ASSERT_TRUE(s.SaveSettings());
    const std::string text = *platform::read_file(s.files().profile);
    EXPECT_EQ(text.find("Kennwort"), std::string::npos);

    CMarkerAppSettings again(appcore::SettingsFiles::in_folder(dir.path));
    again.LoadSettings();
    EXPECT_TRUE(again.CheckSettingsPassword("Kennwort"));
    EXPECT_FALSE(again.CheckSettingsPassword("kennwort"));
    again.ClearSettingsPassword();
    EXPECT_EQ(again.Preferences.bUseSysPwd, 0);
    EXPECT_EQ(again.Preferences.strUseSysPwd, "");
}

TEST(SettingsPassword, OldScrambledValueIsReplacedOnTheFirstRightEntry) {
    appcore_test::TempDir dir;
    dir.write("VX-YQM.ini", "[Preferences]\nbUseSysPwd=1\nstrUseSysPwd=S#cr*\n");
    CMarkerAppSettings s(appcore::SettingsFiles::in_folder(dir.path));
    s.LoadSettings();
    EXPECT_FALSE(s.CheckSettingsPassword("typed", "wrong"));
    EXPECT_FALSE(s.CheckSettingsPassword("typed"));  // an old value needs the old comparison
    EXPECT_EQ(s.Preferences.strUseSysPwd, "S#cr*");

    EXPECT_TRUE(s.CheckSettingsPassword("typed", "S#cr*"));
    EXPECT_TRUE(appcore::is_password_record(s.Preferences.strUseSysPwd));
    EXPECT_TRUE(s.CheckSettingsPassword("typed"));
    EXPECT_FALSE(s.CheckSettingsPassword("other", "S#cr*"));  // the old form no longer counts
}
