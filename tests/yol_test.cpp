#include "yol.h"

#include <gtest/gtest.h>

namespace vornik {
namespace {

TEST(Yol, Temizleme) {
    const std::pair<const char*, const char*> durumlar[] = {
        {"C:/a/b/", "C:\\a\\b"},
        {"C:\\a\\\\b\\.\\c", "C:\\a\\b\\c"},
        {"C:\\a\\..\\b", "C:\\b"},
        {"C:\\..\\a", "C:\\a"},
        {"C:\\", "C:\\"},
        {"C:", "C:."},
        {"a\\..\\..\\b", "..\\b"},
        {"", "."},
        {"\\\\sunucu\\pay\\x\\", "\\\\sunucu\\pay\\x"},
        {"\\\\sunucu\\pay", "\\\\sunucu\\pay"},
        {"\\\\?\\C:\\a\\.\\b", "\\\\?\\C:\\a\\b"},
        // Removing ".." never makes a relative path absolute or drive-relative, nor
        // a rooted one an NT path (".\\" and "\\." in front, as Go's filepath.Clean).
        {"a\\..\\C:\\Windows", ".\\C:\\Windows"},
        {"x/../D:/Users", ".\\D:\\Users"},
        {"a\\..\\C:x", ".\\C:x"},
        {".\\C:", ".\\C:"},
        {"ab:c", ".\\ab:c"},
        {"a\\b:c", "a\\b:c"},
        {"\\a\\..\\??\\C:\\x", "\\.\\??\\C:\\x"},
        {"\\??x", "\\??x"},
        {"C:a\\..\\D:x", "C:D:x"},  // on a drive already: the volume stays C:
    };
    for (auto [girdi, beklenen] : durumlar) EXPECT_EQ(yolTemizle(girdi), beklenen) << girdi;
}

TEST(Yol, Birlestirme) {
    struct Durum {
        const char *a, *b, *beklenen;
    } durumlar[] = {
        {"C:\\Startup", "Vornik Rudir", "C:\\Startup\\Vornik Rudir"},
        {"C:\\Startup\\", "alt/dosya.bmp", "C:\\Startup\\alt\\dosya.bmp"},
        {"C:", "a", "C:a"},  // nothing after a bare drive
        {"C:\\", "a", "C:\\a"},
        {"", "a", "a"},
        {"a", "", "a"},
        {"", "", ""},
        {"C:\\Temp\\", "vornik-kurulum-Vornik_Rudir.log", "C:\\Temp\\vornik-kurulum-Vornik_Rudir.log"},
        {"\\", "\\sunucu\\pay", "\\sunucu\\pay"},  // two local parts never make a network path
        {"\\\\.", "\\h\\s", "\\h\\s"},
        {"\\\\.", "h\\s", "\\h\\s"},
        {"\\", "\\\\h\\s", "\\h\\s"},
        {"/", "/h/s", "\\h\\s"},
        // Always clean, also where the parts alone are not.
        {"a\\\\", "..\\.\\b\\\\", "b"},
        {"\\\\sunucu\\pay", "..\\..\\x", "\\\\sunucu\\pay\\x"},
        {"C:\\a", "\\\\b", "C:\\a\\b"},
        {"a", "..\\C:\\x", ".\\C:\\x"},  // b brings no drive of its own
        {"C:", "\\x", "C:\\x"},
        {"C:", "..\\x", "C:..\\x"},
        {"\\\\?\\C:", "a", "\\\\?\\C:\\a"},
    };
    for (const Durum& d : durumlar) EXPECT_EQ(yolBirlestir(d.a, d.b), d.beklenen) << d.a << " + " << d.b;
}

TEST(Yol, UstKlasorKokteDurur) {
    const std::pair<const char*, const char*> durumlar[] = {
        {"C:\\a\\b", "C:\\a"},
        {"C:\\a", "C:\\"},
        {"C:\\", "C:\\"},
        {"Q:\\yok\\x", "Q:\\yok"},
        {"\\\\sunucu\\pay\\x", "\\\\sunucu\\pay\\"},
        {"\\\\sunucu\\pay", "\\\\sunucu\\pay"},
        {"a", "."},
        {"C:\\a\\b\\", "C:\\a"},  // the parent of the cleaned path
        {"C:\\\\x\\y", "C:\\x"},   // a doubled separator after the drive is no network volume
        {"C:\\\\x", "C:\\"},
        {"C:x\\y", "C:x"},
        {"C:x", "C:."},
        {"\\x", "\\"},
        {"a\\..\\C:\\x", ".\\C:"},
        {"\\\\?\\C:\\a", "\\\\?\\C:\\"},
    };
    for (auto [girdi, beklenen] : durumlar) EXPECT_EQ(ustKlasor(girdi), beklenen) << girdi;
    EXPECT_EQ(ustKlasor(ustKlasor("\\\\sunucu\\pay\\x")), "\\\\sunucu\\pay\\");
}

}  // namespace
}  // namespace vornik
