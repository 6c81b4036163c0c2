#include "appcore/settings_password.h"

#include <gtest/gtest.h>

#include <string>

#include "appcore/marker_app_settings.h"
#include "appcore/sha256.h"
#include "temp_dir.h"

namespace {

template <class Bytes>
std::string hex(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

// Few rounds keep the settings tests quick; the rounds are in the record.
constexpr uint32_t kQuick = 10;

}  // namespace

TEST(Sha256, KnownDigests) {
    struct Row { const char* name; std::string message; const char* digest; };
    for (const Row& r : {
             Row{"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
             Row{"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
             Row{"two blocks of padding", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                 "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
             Row{"many blocks", std::string(1000, 'a'),
                 "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(hex(appcore::sha256(r.message)), r.digest);
    }
    appcore::Sha256 pieces;  // fed in odd pieces, the same digest
    for (size_t i = 0; i < 1000; i += 7)
        pieces.update(std::string(std::min<size_t>(7, 1000 - i), 'a'));
    EXPECT_EQ(hex(pieces.finish()), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(Sha256, HmacAndPbkdf2KnownAnswers) {
    EXPECT_EQ(hex(appcore::hmac_sha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(hex(appcore::hmac_sha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(hex(appcore::hmac_sha256(std::string(131, '\xaa'),
                                       "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    EXPECT_EQ(hex(appcore::pbkdf2_hmac_sha256("passwd", "salt", 1, 64)),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(hex(appcore::pbkdf2_hmac_sha256("password", "salt", 4096, 32)),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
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
