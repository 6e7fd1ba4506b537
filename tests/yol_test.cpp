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
        {"C:\\a\\b\\", "C:\\a\\b"},
    };
    for (auto [girdi, beklenen] : durumlar) EXPECT_EQ(ustKlasor(girdi), beklenen) << girdi;
    EXPECT_EQ(ustKlasor(ustKlasor("\\\\sunucu\\pay\\x")), "\\\\sunucu\\pay\\");
}

}  // namespace
}  // namespace vornik
