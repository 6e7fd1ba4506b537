/*
 * Pins down how the installer finds ALPHACAM Startup folders, using a simulated registry,
 * environment and file system. One lookup, licomStartup, builds a LICOMDIR path from registry
 * values, asks a caller-supplied predicate whether each candidate exists, and falls back to a
 * fixed path. The other, alphacamStartupKlasorleri, combines that LICOMDIR folder with a scan of
 * vendor folders under the Program Files variables. The first three tests drive the registry
 * lookup alone; the rest check the combined list, where order and duplicates matter.
 */
#include "kurulum_ortami.h"

namespace vornik {
namespace {

using Kesif = KurulumOrtami;

constexpr const char* hkcu = "Software\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR";
constexpr const char* hklm = "SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR";
constexpr const char* wow = "SOFTWARE\\WOW6432Node\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR";
constexpr const char* varsayilan = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup";

// Accepts every path, so the first candidate that can be built wins and the result shows only how
// the registry text was turned into a path.
constexpr auto hepEvet = [](const std::string&) { return true; };

TEST_F(Kesif, KayitDegerindenAdayTersBoluIleBirKez) {
    struct Durum {
        // The row with an explicit length of 10 holds "E:\Acam", a NUL and two more characters.
        // Without the length the literal would end at the NUL, and the cut at the first NUL would
        // go untested.
        std::u16string deger;
        std::string beklenen;
    } durumlar[] = {
        {u"D:\\Apps\\ALPHACAM", "D:\\Apps\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup"},
        {u"D:\\Apps\\ALPHACAM\\", "D:\\Apps\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup"},
        {u"D:/Apps/", "D:/Apps/\\LICOMDIR\\VBMacros\\Startup"},  // not cleaned
        {std::u16string(u"E:\\Acam\0çöp", 10), "E:\\Acam\\LICOMDIR\\VBMacros\\Startup"},
        {u"D:\\Çizim", "D:\\Çizim\\LICOMDIR\\VBMacros\\Startup"},
    };
    for (const Durum& d : durumlar) {
        os.kayitMetniKoy(KayitKoku::kullanici, hkcu, d.deger);
        EXPECT_EQ(kurulum.licomStartup(hepEvet), d.beklenen);
    }
}

TEST_F(Kesif, BozukKayitDegerleriAdayDusurur) {
    // 70000 characters make a value of 140000 bytes, which must come back whole, not truncated to
    // a buffer size.
    const std::string uzun(70000, 'a');
    struct Durum {
        const char* ne;
        // Raw bytes with a type, to express what text cannot. Seven bytes "D\0:\0\\\0X" hold three
        // UTF-16 units, "D:\", and the odd last byte is dropped; a single byte holds no unit, so
        // the fallback is expected.
        KayitDegeri deger;
        std::string beklenen;
    } durumlar[] = {
        {"başka tür", {4, std::string("\x01\0\0\0", 4)}, varsayilan},
        {"boş", {REG_SZ_TURU, ""}, varsayilan},
        {"yalnız NUL", {REG_SZ_TURU, std::string("\0\0", 2)}, varsayilan},
        {"tek bayt", {REG_SZ_TURU, "D"}, varsayilan},
        {"NUL'suz, tek sayıda bayt",
         {REG_EXPAND_SZ_TURU, std::string("D\0:\0\\\0X", 7)},
         "D:\\LICOMDIR\\VBMacros\\Startup"},
        {"genişletilmez", {REG_EXPAND_SZ_TURU, std::string("%\0P\0%\0", 6)}, "%P%\\LICOMDIR\\VBMacros\\Startup"},
        {"çok uzun",
         {REG_SZ_TURU,
          [&] {
              std::string b;
              for (char c : uzun) {
                  b += c;
                  // A zero high byte after each character gives little-endian UTF-16, which works
                  // here because the text is ASCII.
                  b += '\0';
              }
              return b;
          }()},
         uzun + "\\LICOMDIR\\VBMacros\\Startup"},
    };
    for (const Durum& d : durumlar) {
        os.kayit[{KayitKoku::kullanici, hkcu, ""}] = d.deger;
        EXPECT_EQ(kurulum.licomStartup(hepEvet), d.beklenen) << d.ne;
    }
}

TEST_F(Kesif, IlkVarOlanKayitAdayiKazanir) {
    os.kayitMetniKoy(KayitKoku::kullanici, hkcu, u"C:\\Kullanici");
    os.kayitMetniKoy(KayitKoku::makine, hklm, u"C:\\Makine");
    os.kayitMetniKoy(KayitKoku::makine, wow, u"C:\\Wow");
    std::vector<std::string> sorulan;
    // Records each path it is asked about, so the test can check the order of the lookup as well
    // as its result.
    auto varMi = [&](const std::string& y) {
        sorulan.push_back(y);
        return y.starts_with("C:\\Makine");
    };
    EXPECT_EQ(kurulum.licomStartup(varMi), "C:\\Makine\\LICOMDIR\\VBMacros\\Startup");
    // The WOW6432Node candidate is absent because the search stops at the first accepted path.
    EXPECT_EQ(sorulan, (std::vector<std::string>{"C:\\Kullanici\\LICOMDIR\\VBMacros\\Startup",
                                                 "C:\\Makine\\LICOMDIR\\VBMacros\\Startup"}));
    sorulan.clear();
    // The comma operator keeps varMi's recording but discards its answer, so every candidate is
    // refused. Three questions for three registry values mean the fallback is returned without
    // being asked about.
    EXPECT_EQ(kurulum.licomStartup([&](const std::string& y) { return varMi(y), false; }), varsayilan);
    EXPECT_EQ(sorulan.size(), 3u);
}

TEST_F(Kesif, ProgramFilesTaramasi) {
    struct Durum {
        const char* ne;
        // A variable may be missing or empty. "C:\PF" and "c:\pf\" name one folder, so its StartUp
        // is expected once, in the first spelling.
        std::map<std::string, std::string> ortam;
        std::vector<std::string> klasorler;
        std::vector<std::string> dosyalar;
        // Order counts: Hexagon before Vero within one variable, then the x86 variable. With a
        // Hexagon install, an existing LICOMDIR folder replaces the installs' own StartUp folders;
        // with only Vero installed it is left out.
        std::vector<std::string> beklenen;
    } durumlar[] = {
        {"değişken yok: yalnız L", {}, {varsayilan, "C:\\PF\\Hexagon\\ALPHACAM 2024\\StartUp"}, {}, {varsayilan}},
        {"boş değişken", {{"ProgramFiles", ""}}, {}, {}, {}},
        {"Hexagon kurulumları L'yi bir kez verir",
         {{"ProgramFiles", "C:\\PF"}},
         {varsayilan, "C:\\PF\\Hexagon\\ALPHACAM 2023.1\\StartUp", "C:\\PF\\Hexagon\\Alphacam2024"},
         {"C:\\PF\\Hexagon\\alphacam.txt"},
         {varsayilan}},
        {"L yokken kendi StartUp klasörü",
         {{"ProgramFiles", "C:\\PF"}},
         {"C:\\PF\\Hexagon\\ALPHACAM 2023.1\\StartUp", "C:\\PF\\Hexagon\\Alphacam2024"},
         {},
         {"C:\\PF\\Hexagon\\ALPHACAM 2023.1\\StartUp"}},
        {"Vero varken L hedef olmaz",
         {{"ProgramFiles", "C:\\PF"}},
         {varsayilan, "C:\\PF\\Vero Software\\Alphacam 2019 R1\\StartUp"},
         {},
         {"C:\\PF\\Vero Software\\Alphacam 2019 R1\\StartUp"}},
        {"önce Hexagon sonra Vero, sonra x86",
         {{"ProgramFiles", "C:\\PF"}, {"ProgramFiles(x86)", "C:\\PF86"}},
         {"C:\\PF86\\Hexagon\\Alphacam\\StartUp", "C:\\PF\\Vero Software\\alphacam b\\StartUp",
          "C:\\PF\\Vero Software\\Alphacam A\\StartUp", "C:\\PF\\Hexagon\\Alphacam X\\StartUp",
          "C:\\PF\\Vero Software\\Başka\\StartUp"},
         {},
         {"C:\\PF\\Hexagon\\Alphacam X\\StartUp", "C:\\PF\\Vero Software\\Alphacam A\\StartUp",
          "C:\\PF\\Vero Software\\alphacam b\\StartUp", "C:\\PF86\\Hexagon\\Alphacam\\StartUp"}},
        {"iki değişken aynı klasör",
         {{"ProgramFiles", "C:\\PF"}, {"ProgramFiles(x86)", "c:\\pf\\"}},
         {"C:\\PF\\Vero Software\\Alphacam\\StartUp"},
         {},
         {"C:\\PF\\Vero Software\\Alphacam\\StartUp"}},
        {"ı ile I iki klasör, iki hedef: NTFS'in ayırdığı",
         {{"ProgramFiles", "C:\\PF"}},
         {"C:\\PF\\Vero Software\\Alphacam Işık\\StartUp", "C:\\PF\\Vero Software\\Alphacam ışık\\StartUp"},
         {},
         {"C:\\PF\\Vero Software\\Alphacam Işık\\StartUp", "C:\\PF\\Vero Software\\Alphacam ışık\\StartUp"}},
        {"StartUp bir dosya", {{"ProgramFiles", "C:\\PF"}}, {}, {"C:\\PF\\Vero Software\\Alphacam\\StartUp"}, {}},
    };
    for (const Durum& d : durumlar) {
        // A fresh system for each row, as folders added for one row would otherwise still be found
        // in the next.
        SahteSistem makine;
        makine.ortam = d.ortam;
        for (const std::string& k : d.klasorler) makine.klasorEkle(k);
        for (const std::string& f : d.dosyalar) makine.dosyaEkle(f);
        Kurulum k(makine, sevkAyarlari, payload);
        EXPECT_EQ(k.alphacamStartupKlasorleri(), d.beklenen) << d.ne;
    }
}

TEST_F(Kesif, HexagonunLsiVeVeroKlasoruBirlikte) {
    os.kayitMetniKoy(KayitKoku::makine, hklm, u"C:\\PF\\Hexagon\\ALPHACAM\\");
    os.ortam["ProgramFiles"] = "C:\\PF";
    os.klasorEkle("C:\\PF\\Hexagon\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup");
    os.klasorEkle("C:\\PF\\Hexagon\\Alphacam 2\\StartUp");
    os.klasorEkle("C:\\PF\\Vero Software\\Alphacam\\StartUp");
    // LICOMDIR stands in for the StartUp of "Alphacam 2" but does not suppress the Vero folder.
    EXPECT_EQ(kurulum.alphacamStartupKlasorleri(),
              (std::vector<std::string>{"C:\\PF\\Hexagon\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup",
                                        "C:\\PF\\Vero Software\\Alphacam\\StartUp"}));
}

TEST_F(Kesif, OkunamayanSaticiKlasoruAtlanir) {
    os.ortam["ProgramFiles"] = "C:\\PF";
    os.klasorEkle("C:\\PF\\Hexagon\\Alphacam\\StartUp");
    os.klasorEkle("C:\\PF\\Vero Software\\Alphacam\\StartUp");
    os.ariza = [](std::string_view islem, std::string_view yol) {
        // Fails only the opening of the Hexagon vendor folder itself, since paths below it do not
        // end in that name. The Vero folder must still be found, so one unreadable vendor does not
        // end the scan.
        return std::string(islem == "open" && yol.ends_with("Hexagon") ? SahteSistem::erisimYok : "");
    };
    EXPECT_EQ(kurulum.alphacamStartupKlasorleri(),
              (std::vector<std::string>{"C:\\PF\\Vero Software\\Alphacam\\StartUp"}));
}

}  // namespace
}  // namespace vornik
