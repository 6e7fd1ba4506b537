#include "metin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <type_traits>

namespace vornik {
namespace {

TEST(Metin, Utf16GidisDonusTekEsliVekillerDahil) {
    const std::u16string ornekler[] = {
        u"Ağaç İşçi ıI", u"\U0001F600 emoji", std::u16string(1, char16_t(0xD800)) + u"yalnız",
        u"son" + std::u16string(1, char16_t(0xDC01)), std::u16string{char16_t(0xDC00), char16_t(0xD800)}};
    for (const std::u16string& s : ornekler) EXPECT_EQ(utf16ya(utf8e(s)), s);
    EXPECT_EQ(utf8e(u"dağıtım"), "dağıtım");
    // A byte that starts no UTF-8 sequence becomes U+FFFD.
    EXPECT_EQ(utf16ya("a\xFF"
                      "b"),
              u"a\uFFFDb");
}

TEST(Metin, AdlarWindowsunKuraliylaBuyukHarfeCevrilerekKarsilastirilir) {
    struct Durum {
        const char* a;
        const char* b;
        bool esit;
    } durumlar[] = {
        {"/sessiz", "/SESSIZ", true},
        {"/sessiz", "/Sessiz", true},
        {"Acam.exe", "ACAM.EXE", true},
        {"Acam.exe", "AcamHelper.exe", false},
        {"vornik rudir.ARB", "Vornik Rudir.arb", true},
        {"ΣΊΣΥΦΟΣ", "σίσυφοσ", true},
        {"ΣΊΣΥΦΟΣ", "σίσυφος", false},  // final sigma has no upper case in Windows' table
        {"straße", "STRASSE", false},   // one unit for one unit: ß has no simple upper case
        {"\u212A", "k", false},         // the Kelvin sign is upper case already; k becomes K
        {"\u212A", "K", false},
        // Turkish names: ı and İ are letters of their own, as NTFS keeps them.
        {"Hakkinda.bmp", "HAKKINDA.BMP", true},
        {"Hakkinda.bmp", "Hakkında.bmp", false},
        {"Hakkında.bmp", "HAKKıNDA.BMP", true},
        {"Hakkinda.bmp", "HAKKİNDA.BMP", false},
        {"Vornik Rudir", "Vornık Rudır", false},
        {"ŞEKİLLER", "şekiller", false},
        {"ŞEKİLLER", "şekİller", true},
        {"Çizim Ayarları.txt", "ÇİZİM AYARLARı.TXT", false},
        {"Çizim Ayarları.txt", "çizim ayarları.TXT", true},
        {"Ölçü Örgüsü", "ÖLÇÜ ÖRGÜSÜ", true},
        {"a", "ab", false},
        {"", "", true},
        // Beyond the BMP each surrogate stays itself: Deseret letters are not paired.
        {"\U00010428", "\U00010400", false},
        // As Windows gets them: bytes that start no UTF-8 sequence are U+FFFD each.
        {"C:\\X\xFF", "c:\\x\xFE", true},
        {"x\xFF", "x\uFFFD", true},
        {"x\xFF", "x", false},
    };
    for (const Durum& d : durumlar) {
        EXPECT_EQ(adlarAyniMi(d.a, d.b), d.esit) << d.a << " ~ " << d.b;
        EXPECT_EQ(adAnahtari(d.a) == adAnahtari(d.b), d.esit) << d.a << " ~ " << d.b;
    }
    EXPECT_EQ(adAnahtari("Vornik Rudir.arb"), "VORNIK RUDIR.ARB");
    EXPECT_EQ(adAnahtari("ıiİ"), "ıIİ");
    EXPECT_EQ(adAnahtari("Hakkında ağaç öğüş"), "HAKKıNDA AĞAÇ ÖĞÜŞ");
}

// Windows' upper-case table where it matters, letter by letter: what NTFS takes
// for one letter and what it keeps apart.
TEST(Metin, WindowsunBuyukHarfTablosu) {
    struct Durum {
        const char* a;
        const char* b;
        bool esit;
    } durumlar[] = {
        {"i", "I", true},
        {"ı", "I", false},
        {"ı", "i", false},
        {"İ", "i", false},
        {"İ", "I", false},
        {"İ", "ı", false},
        {"ş", "Ş", true},
        {"ğ", "Ğ", true},
        {"ç", "Ç", true},
        {"ö", "Ö", true},
        {"ü", "Ü", true},
        {"σ", "Σ", true},
        {"ς", "Σ", false},
        {"ς", "σ", false},
        {"ſ", "s", false},
        {"ſ", "S", false},
        {"\u00B5", "\u03BC", false},  // the micro sign and mu
        {"\u03BC", "\u039C", true},
        {"ǅ", "Ǆ", false},  // the title-case digraph maps to nothing
        {"ǆ", "Ǆ", true},
        {"ⴀ", "Ⴀ", true},     // Georgian Nuskhuri and Asomtavruli
        {"ა", "Ა", false},   // Mkhedruli and Mtavruli: paired after the table
        {"ꭰ", "Ꭰ", false},   // Cherokee: its small letters came after the table
        {"ß", "ẞ", false},
        {"\U00010428", "\U00010400", false},  // a surrogate pair is never case-mapped
    };
    for (const Durum& d : durumlar) {
        EXPECT_EQ(adlarAyniMi(d.a, d.b), d.esit) << d.a << " ~ " << d.b;
        EXPECT_EQ(adAnahtari(d.a) == adAnahtari(d.b), d.esit) << d.a << " ~ " << d.b;
    }
}

// Switches and process names: Unicode's simple case folding of ASCII words.
TEST(Metin, KelimelerUnicodeunKatlamasiylaKarsilastirilir) {
    struct Durum {
        const char* metin;
        const char* kelime;
        bool esit;
    } durumlar[] = {
        {"/SESSIZ", "/sessiz", true},
        {"/Sessiz", "/sessiz", true},
        {"/SESSİZ", "/sessiz", false},
        {"/sessız", "/sessiz", false},
        {"/kaldır", "/kaldir", false},
        {"/ſessiz", "/sessiz", true},        // the long s folds to s
        {"/\u212Aaldir", "/kaldir", true},  // the Kelvin sign to k
        {"ACAM.EXE", "Acam.exe", true},
        {"AcamHelper.exe", "Acam.exe", false},
        {"Acam.ex", "Acam.exe", false},
        {"/log=", "/LOG=", true},
        {"/msi\xFF", "/msi", false},
        {"/ms\xFF", "/msi", false},
        {"", "", true},
    };
    for (const Durum& d : durumlar) EXPECT_EQ(kelimeyleAyniMi(d.metin, d.kelime), d.esit) << d.metin;
}

TEST(Metin, KucukHarfVeBoslukKirpma) {
    EXPECT_EQ(kucukHarfle("ALPHACAM 2023.1"), "alphacam 2023.1");
    EXPECT_EQ(kucukHarfle(".TXT"), ".txt");
    EXPECT_EQ(kucukHarfle("ÇĞİÖŞÜ"), "çğiöşü");  // simple mapping: İ becomes a plain i
    EXPECT_EQ(bosluklariKirp(" \t Vornik Rudir\u00A0\u3000 "), "Vornik Rudir");
    EXPECT_EQ(bosluklariKirp("   "), "");
    EXPECT_EQ(bosluklariKirp("a\u200Bb"), "a\u200Bb");  // zero-width space is not white space
}

// A value refers to the text it is given: a temporary one, which would be gone
// before the value is read, is refused when compiling.
static_assert(!std::is_constructible_v<Deger, Hata&&> && !std::is_constructible_v<Deger, std::string&&> &&
              !std::is_constructible_v<Deger, std::vector<std::string>&&>);
static_assert(std::is_constructible_v<Deger, const Hata&> && std::is_constructible_v<Deger, const std::string&>);

TEST(Metin, Bicimleme) {
    const std::vector<std::string> liste{"C:\\a", "D:\\b c"};
    const std::vector<std::string> bos;
    const Hata hata = Hata::yeni("open C:\\x: Access is denied.");
    struct Durum {
        std::string sonuc;
        std::string beklenen;
    } durumlar[] = {
        {bicimle("%s|%d|%v", {"metin", 42, true}), "metin|42|true"},
        {bicimle("%v %v", {false, liste}), "false [C:\\a D:\\b c]"},
        {bicimle("(%d): %v", {size_t{0}, bos}), "(0): []"},
        {bicimle("%q", {"VornikRudir|  Vornik"}), "\"VornikRudir|  Vornik\""},
        {bicimle("%q", {"a\"b\\c"}), "\"a\\\"b\\\\c\""},
        {bicimle("%q", {"tab\tsatır\nçan\a\x01\x7F"}), "\"tab\\tsatır\\nçan\\a\\x01\\x7f\""},
        {bicimle("%q", {"\u00A0\u00AD\u200B\U000E0001"}), "\"\\u00a0\\u00ad\\u200b\\U000e0001\""},
        {bicimle("%q", {"geçersiz\xFF"}), "\"geçersiz\\xff\""},
        {bicimle("%q", {"Dağıtım ŞÇÖ ✓"}), "\"Dağıtım ŞÇÖ ✓\""},
        {bicimle("%v", {hata}), "open C:\\x: Access is denied."},
        {bicimle("%d %d %d", {~0ULL, uint64_t{1} << 63, INT64_MIN}),
         "18446744073709551615 9223372036854775808 -9223372036854775808"},
        {bicimle("%d %d", {-1, 0u - 1u}), "-1 4294967295"},
        {bicimle("%% %s", {}), "% %!s(MISSING)"},
    };
    for (const Durum& d : durumlar) EXPECT_EQ(d.sonuc, d.beklenen);
}

}  // namespace
}  // namespace vornik

namespace vornik {
namespace {

// Every code point checked against the database files themselves, and every
// code unit's upper case against Windows' table as the build read it from mkntfs's
// volume (its md5 checked there).
TEST(Metin, TablolarKaynaklariylaAyni) {
    std::vector<char32_t> kucuk(0x110000);
    std::vector<bool> yazdirilabilir(0x110000), bosluk(0x110000);
    for (char32_t c = 0; c < 0x110000; ++c) kucuk[c] = c;

    auto satirlar = [](const std::string& dosya, auto&& f) {
        std::ifstream girdi(std::string(KURULUM_UCD) + "/" + dosya);
        ASSERT_TRUE(girdi) << dosya;
        std::string satir;
        while (std::getline(girdi, satir)) {
            satir = satir.substr(0, satir.find('#'));
            std::vector<std::string> alanlar;
            std::stringstream ss(satir);
            for (std::string a; std::getline(ss, a, ';');) alanlar.push_back(a);
            if (alanlar.size() >= 2) f(alanlar);
        }
    };
    auto sayi = [](std::string s) { return static_cast<char32_t>(std::stoul(s, nullptr, 16)); };
    auto kirp = [](std::string s) { return std::string(bosluklariKirp(s)); };

    char32_t aralikBasi = 0;
    satirlar("UnicodeData.txt", [&](const std::vector<std::string>& a) {
        const char32_t c = sayi(a[0]);
        if (a[1].ends_with(", First>")) {
            aralikBasi = c;
            return;
        }
        const char32_t bas = a[1].ends_with(", Last>") ? aralikBasi : c;
        for (char32_t k = bas; k <= c; ++k) {
            if (!a[13].empty()) kucuk[k] = sayi(a[13]);
            yazdirilabilir[k] = std::string("LMNPS").find(a[2][0]) != std::string::npos || k == 0x20;
        }
    });
    satirlar("PropList.txt", [&](const std::vector<std::string>& a) {
        if (kirp(a[1]) != "White_Space") return;
        const std::string kodlar = kirp(a[0]);
        const size_t nokta = kodlar.find("..");
        const char32_t bas = sayi(kodlar.substr(0, nokta));
        const char32_t son = nokta == std::string::npos ? bas : sayi(kodlar.substr(nokta + 2));
        for (char32_t k = bas; k <= son; ++k) bosluk[k] = true;
    });

    std::ifstream tablo(KURULUM_BUYUK_HARF_TABLOSU, std::ios::binary);
    ASSERT_TRUE(tablo) << KURULUM_BUYUK_HARF_TABLOSU;
    std::vector<char16_t> windows(0x10000);
    for (char16_t& b : windows) {
        unsigned char c[2];
        ASSERT_TRUE(tablo.read(reinterpret_cast<char*>(c), 2));
        b = static_cast<char16_t>(c[0] | c[1] << 8);
    }

    int farklar = 0;
    for (char32_t c = 0; c < 0x110000 && farklar < 10; ++c) {
        // Upper case by UTF-16 code unit: within the BMP only.
        const bool buyukFarkli = c < 0x10000 && buyukHarf(static_cast<char16_t>(c)) != windows[c];
        if (buyukFarkli || kucukHarf(c) != kucuk[c] || yazdirilabilirMi(c) != yazdirilabilir[c] ||
            boslukMu(c) != bosluk[c]) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
            ++farklar;
        }
    }
}

}  // namespace
}  // namespace vornik
