// The switches /LOG= and /?, and the lines that open and close each run's log.
#include <algorithm>
#include <functional>

#include "kurulum_ortami.h"

namespace vornik {
namespace {

using Calisma = KurulumOrtami;

// Every run's log holds its date once, right after the start line, and its exit
// code as its last line, whatever way it ends.
TEST_F(Calisma, TarihBaslangictanSonraCikisKoduSonSatirda) {
    struct Durum {
        const char* ne;
        std::vector<std::string> argumanlar;
        std::function<void(SahteSistem&)> hazirla;
        int cikis;
    } durumlar[] = {
        {"kuruldu", {}, [](SahteSistem&) {}, 0},
        {"Alphacam yok",
         {"/sessiz"},
         [](SahteSistem& m) {
             m.kayit.clear();
             m.agacKaldir("C:\\ALPHACAM");
         },
         1},
        {"sessiz kipte yönetici gerekir",
         {"/sessiz"},
         [](SahteSistem& m) { m.yazmayiEngelle("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup"); },
         2},
        // The first process passes the elevated copy's code on, and logs it last.
        {"yükseltilmiş kopyanın kodu",
         {},
         [](SahteSistem& m) {
             m.yazmayiEngelle("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup");
             m.yukseltme = {YukseltmeSonucu::Durum::bitti, 3};
         },
         3},
        {"başka bir çalışma sürüyor",
         {"/sessiz"},
         [](SahteSistem& m) {
             m.kilitCevaplari = {KilitSonucu::dolu, KilitSonucu::dolu};
         },
         1618},
        {"masaüstü yok", {}, [](SahteSistem& m) { m.masaustu = false; }, 0},
    };
    for (const Durum& d : durumlar) {
        SahteSistem makine;
        makine.klasorEkle("C:\\Users\\kullanici\\AppData\\Local\\Temp");
        makine.kayitMetniKoy(KayitKoku::makine, kayitAnahtari, u"C:\\ALPHACAM");
        makine.klasorEkle("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup");
        d.hazirla(makine);
        Kurulum k(makine, sevkAyarlari, payload);
        EXPECT_EQ(k.kur(d.argumanlar), d.cikis) << d.ne;
        const std::vector<std::string> log = logDosyasiSatirlari(makine);
        ASSERT_GE(log.size(), 3u) << d.ne;
        EXPECT_TRUE(log[0].starts_with("başlangıç: ")) << d.ne;
        EXPECT_EQ(log[1], "tarih: 2026-12-15") << d.ne;
        EXPECT_EQ(log.back(), bicimle("çıkış kodu: %d", {d.cikis})) << d.ne;
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.starts_with("tarih: "); }),
                  1)
            << d.ne;
    }
}

TEST_F(Calisma, TarihSifirlarlaDoldurulurHerCalismaKendiSatirlariyla) {
    hexagonKur();
    os.saat = {23, 59, 58, 2027, 1, 5};
    calistir();
    os.saat = {0, 0, 1, 2027, 1, 6};
    calistir({"/sessiz", "/kaldir"});
    const std::vector<std::string> log = tumLogSatirlari();
    std::vector<std::string> tarihVeKod;
    for (const std::string& s : log) {
        if (s.starts_with("tarih: ") || s.starts_with("çıkış kodu: ")) tarihVeKod.push_back(s);
    }
    EXPECT_EQ(tarihVeKod,
              (std::vector<std::string>{"tarih: 2027-01-05", "çıkış kodu: 0", "tarih: 2027-01-06", "çıkış kodu: 0"}));
    EXPECT_EQ(os.icerik(logYolu).substr(0, 9), "23:59:58 ");
    EXPECT_TRUE(os.cikti.starts_with("00:00:01 "));
}

TEST(LogAnahtari, Bicimler) {
    const std::pair<std::vector<std::string>, std::string> durumlar[] = {
        {{}, ""},
        {{"/LOG=C:\\Loglar\\kurulum.log"}, "C:\\Loglar\\kurulum.log"},
        {{"/log=C:\\Loglar\\kurulum.log"}, "C:\\Loglar\\kurulum.log"},
        {{"/Log=kurulum.log"}, "kurulum.log"},
        // /LOG="C:\Kurulum Logları\k.log" as the C runtime splits it, and as a
        // caller that keeps the quotes may hand it over.
        {{"/LOG=C:\\Kurulum Logları\\k.log"}, "C:\\Kurulum Logları\\k.log"},
        {{"/LOG=\"C:\\Kurulum Logları\\k.log\""}, "C:\\Kurulum Logları\\k.log"},
        {{"/LOG=\"C:\\a.log"}, "\"C:\\a.log"},
        {{"/LOG=a.log", "/sessiz", "/LOG=b.log"}, "b.log"},
        {{"/LOG="}, ""},
        {{"/LOG"}, ""},
        {{"/LOGX=a.log"}, ""},
        {{"-LOG=a.log"}, ""},
        {{"LOG=a.log"}, ""},
    };
    for (const auto& [argumanlar, yol] : durumlar) {
        SahteSistem os;
        const PayloadAgaci p(kucukPayload(), sevkAyarlari);
        Kurulum k(os, sevkAyarlari, p);
        k.anahtarlariTara(argumanlar);
        EXPECT_EQ(k.logAnahtari, yol) << testing::PrintToString(argumanlar);
    }
}

// Where the run's lines go: the path given, made absolute, with the same refusal
// of links as the default; never for the elevated copy.
TEST_F(Calisma, LogAnahtarininYolu) {
    struct Durum {
        std::vector<std::string> argumanlar;
        std::string log;
    } durumlar[] = {
        {{"/sessiz", "/LOG=C:\\Loglar\\kurulum.log"}, "C:\\Loglar\\kurulum.log"},
        {{"/sessiz", "/log=\"C:\\Kurulum Logları\\vornik.log\""}, "C:\\Kurulum Logları\\vornik.log"},
        {{"/sessiz", "/LOG=alt\\..\\kurulum.log"}, "C:\\calisma\\kurulum.log"},
        {{"/sessiz", "/LOG=kurulum.log", "/yukselt"}, varsayilanLogYolu},
    };
    for (const Durum& d : durumlar) {
        SahteSistem makine;
        makine.klasorEkle("C:\\Users\\kullanici\\AppData\\Local\\Temp");
        makine.klasorEkle("C:\\Loglar");
        makine.klasorEkle("C:\\Kurulum Logları");
        makine.klasorEkle(SahteSistem::calismaKlasoru);
        makine.kayitMetniKoy(KayitKoku::makine, kayitAnahtari, u"C:\\ALPHACAM");
        makine.klasorEkle("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup");
        makine.yonetici = std::ranges::count(d.argumanlar, "/yukselt") > 0;
        Kurulum k(makine, sevkAyarlari, payload);
        EXPECT_EQ(k.kur(d.argumanlar), 0) << d.log;
        const std::vector<std::string> log = logDosyasiSatirlari(makine, d.log);
        ASSERT_FALSE(log.empty()) << d.log;
        EXPECT_TRUE(log.front().starts_with("başlangıç: ")) << d.log;
        EXPECT_EQ(log.back(), "çıkış kodu: 0") << d.log;
        for (const std::string& y : makine.tumYollar()) {
            EXPECT_TRUE(!y.ends_with(".log") || y == d.log) << y << " / " << d.log;
        }
        // The place set aside for a run that must end at once is the same.
        ASSERT_TRUE(makine.acilCikis.has_value());
        EXPECT_EQ(makine.acilCikis->logDosyasi, d.log);
        EXPECT_TRUE(makine.acilCikis->sessiz);
    }
}

TEST_F(Calisma, LogAnahtarindakiBagReddedilir) {
    hexagonKur();
    os.dosyaEkle("C:\\Windows\\sistem.ini", "dokunulmamalı");
    os.klasorEkle("C:\\Loglar");
    os.bagEkle("C:\\Loglar\\kurulum.log", "C:\\Windows\\sistem.ini");
    os.sertBagEkle("C:\\Windows\\sistem.ini", "C:\\Loglar\\ikinci.log");
    for (const char* log : {"/LOG=C:\\Loglar\\kurulum.log", "/LOG=C:\\Loglar\\ikinci.log"}) {
        EXPECT_EQ(calistir({"/sessiz", log}), 0) << log;
        EXPECT_EQ(os.icerik("C:\\Windows\\sistem.ini"), "dokunulmamalı") << log;
        EXPECT_NE(os.cikti.find("kuruldu: "), std::string::npos) << log;
        EXPECT_FALSE(os.varMi(logYolu)) << log;
    }
}

// A file already at the log's path is appended to only when its owner is the
// run's own account, SYSTEM or the Administrators: one that another user made
// first (in a folder where users may create files) would let them read the log,
// forge lines in it, or hold it with an oplock. An oplock never holds the open,
// and a file whose oplock is not let go within the open's short retry is refused
// too: the first write would wait for a holder (a user's process) that need never
// acknowledge the break, before the run takes its lock. Refused, the run goes on
// without a log, and standard output says so once.
TEST(LogSahibi, YabanciHesabinDosyasinaYazilmaz) {
    constexpr const char* sistemGecici = "C:\\Windows\\SystemTemp\\";
    constexpr const char* secilen = "C:\\ProgramData\\Loglar\\vornik.log";
    enum Oplok { yok, birakmaz, birakir };
    struct Durum {
        const char* ne;
        const char* hesap;  // the run's account
        bool logAnahtari;   // /LOG= names the file, else the temporary folder's
        const char* sahip;  // of the file found there
        Oplok oplok;        // another process holds an oplock on it
        bool yazilir;
    } durumlar[] = {
        {"kendi dosyası", "kullanici", false, "kullanici", yok, true},
        {"yükseltilmiş kopyanın dosyası", "kullanici", false, "Administrators", yok, true},
        {"SYSTEM'in dosyası", "SYSTEM", false, "SYSTEM", yok, true},
        {"SYSTEM, yöneticilerin dosyası", "SYSTEM", true, "Administrators", yok, true},
        {"SYSTEM, kullanıcının dosyası", "SYSTEM", true, "kullanici", yok, false},
        {"SYSTEM, kullanıcının oplock tuttuğu dosyası", "SYSTEM", true, "kullanici", birakmaz, false},
        {"SYSTEM'in dosyası, kullanıcının bırakmadığı oplock", "SYSTEM", true, "SYSTEM", birakmaz, false},
        {"SYSTEM'in dosyası, dizinleyicinin bıraktığı oplock", "SYSTEM", true, "SYSTEM", birakir, true},
        {"başka kullanıcının dosyası", "kullanici", false, "baska", yok, false},
        {"başka kullanıcının, /LOG=", "kullanici", true, "baska", birakmaz, false},
        {"kendi dosyası, bırakılmayan oplock", "kullanici", false, "kullanici", birakmaz, false},
        {"kendi dosyası, bırakılan oplock", "kullanici", false, "kullanici", birakir, true},
    };
    for (const Durum& d : durumlar) {
        for (const bool sessiz : {true, false}) {
            SCOPED_TRACE(bicimle("%s%s", {d.ne, sessiz ? ", sessiz" : ""}));
            SahteSistem os;
            hexagonMakinesi(os);
            os.klasorEkle("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup");
            os.hesap = d.hesap;
            if (os.hesap == "SYSTEM") {
                os.gecici = sistemGecici;
                os.yonetici = true;
            }
            const std::string log =
                d.logAnahtari ? std::string(secilen) : *os.gecici + "vornik-kurulum-Vornik_Rudir.log";
            os.dosyaEkle(log, "00:00:00 önceki satır\n");
            os.sahibiYap(log, d.sahip);
            if (d.oplok != yok) os.oplokKoy(log, d.oplok == birakir);
            const PayloadAgaci p(kucukPayload(), sevkAyarlari);
            Kurulum k(os, sevkAyarlari, p);
            std::vector<std::string> argumanlar;
            if (sessiz) argumanlar.push_back("/sessiz");
            if (d.logAnahtari) argumanlar.push_back(std::string("/LOG=") + secilen);
            EXPECT_EQ(k.kur(argumanlar), 0);
            const std::vector<std::string> satirlar = logDosyasiSatirlari(os, log);
            // Said once, whether silent or not; every line of a silent run goes there too.
            const std::string not_ = "LOG HATASI: open " + log + ": ";
            size_t notlar = 0;
            for (size_t i = os.cikti.find(not_); i != std::string::npos; i = os.cikti.find(not_, i + 1)) ++notlar;
            EXPECT_EQ(notlar, d.yazilir ? 0u : 1u) << os.cikti;
            EXPECT_EQ(os.cikti.find("kuruldu: ") != std::string::npos, sessiz) << os.cikti;
            if (d.yazilir) {
                ASSERT_GE(satirlar.size(), 3u);
                EXPECT_EQ(satirlar[0], "önceki satır");
                EXPECT_TRUE(satirlar[1].starts_with("başlangıç: "));
                EXPECT_EQ(satirlar.back(), "çıkış kodu: 0");
            } else {
                EXPECT_EQ(satirlar, std::vector<std::string>{"önceki satır"});
                EXPECT_NE(os.cikti.find("; log olmadan devam ediliyor\n"), std::string::npos) << os.cikti;
            }
            // No other log was made in its stead.
            for (const std::string& y : os.tumYollar()) EXPECT_TRUE(!y.ends_with(".log") || y == log) << y;
            // The place set aside for a run that must end at once is the same path,
            // which the Win32 side opens under the same rules.
            ASSERT_TRUE(os.acilCikis.has_value());
            EXPECT_EQ(os.acilCikis->logDosyasi, log);
        }
    }
}

// The elevated copy's default log follows the user's TEMP, which any process of
// the user can set (HKCU\\Environment): it is written only in a folder where the
// user, without the elevation, may create files, that is where the user could
// have made the same file. Elsewhere (SYSTEM's temporary folder, a folder only
// administrators write) the copy runs without a default log and says so on
// standard output. A run without /yukselt, or a copy whose token has no
// unelevated half (UAC off), writes as before.
TEST(LogSahibi, YukseltilmisKopyaKullanicininYazamadigiKlasoreLogYazmaz) {
    constexpr const char* kullaniciGecici = "C:\\Users\\kullanici\\AppData\\Local\\Temp\\";
    constexpr const char* yoneticiKlasoru = "C:\\Windows\\SystemTemp\\";
    struct Durum {
        const char* ne;
        const char* gecici;  // TEMP as the user set it
        bool yukseltilmis;
        bool bagliJeton;
        bool yazilir;
    } durumlar[] = {
        {"kopya, kullanıcının geçici klasörü", kullaniciGecici, true, true, true},
        {"kopya, yalnız yöneticilerin yazdığı klasör", yoneticiKlasoru, true, true, false},
        {"kopya, UAC kapalı: bağlı jeton yok", yoneticiKlasoru, true, false, true},
        {"yükseltilmemiş yönetici çalışması", yoneticiKlasoru, false, true, true},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        SahteSistem os;
        hexagonMakinesi(os);
        os.klasorEkle("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup");
        os.yonetici = true;
        os.bagliJeton = d.bagliJeton;
        os.gecici = d.gecici;
        os.klasorEkle(yoneticiKlasoru);
        os.kullaniciYazamaz(yoneticiKlasoru);
        const std::string log = std::string(d.gecici) + "vornik-kurulum-Vornik_Rudir.log";
        const PayloadAgaci p(kucukPayload(), sevkAyarlari);
        Kurulum k(os, sevkAyarlari, p);
        std::vector<std::string> argumanlar;
        if (d.yukseltilmis) argumanlar = {"/yukselt", "/hedef=C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup"};
        EXPECT_EQ(k.kur(argumanlar), 0);
        EXPECT_TRUE(os.varMi("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup\\Vornik Rudir\\Vornik Rudir.arb"));
        EXPECT_EQ(os.varMi(log), d.yazilir);
        if (d.yazilir) {
            EXPECT_EQ(logDosyasiSatirlari(os, log).back(), "çıkış kodu: 0");
            EXPECT_EQ(os.cikti.find("LOG HATASI"), std::string::npos) << os.cikti;
        } else {
            // Said once, though the copy shows boxes rather than writing lines out.
            EXPECT_TRUE(os.cikti.ends_with(" LOG HATASI: open " + log +
                                           ": the user whose rights were raised may not create files in the folder; "
                                           "log olmadan devam ediliyor\n"))
                << os.cikti;
            EXPECT_EQ(std::ranges::count(os.cikti, '\n'), 1);
        }
        // A run that must end at once opens the log under the same rule.
        ASSERT_TRUE(os.acilCikis.has_value());
        EXPECT_EQ(os.acilCikis->logDosyasi, log);
        EXPECT_EQ(os.acilCikis->kural, d.yukseltilmis ? LogKurali::kullaniciKlasoru : LogKurali::olagan);
    }
}

// A run as SYSTEM logs where administrators look, %SystemRoot%\\Logs\\Software,
// when that folder keeps users out: its own DACL gives them no right to create
// files, or it was missing and is made with a DACL of its own. The file is made
// with SYSTEM's and the Administrators' rights alone (a folder that inherits
// C:\\Windows's would let users read it). Otherwise SYSTEM's temporary folder, as
// before, and the log says why. The owner and link checks stay; /LOG= is used as
// given, and any other account logs in its temporary folder.
TEST(LogSahibi, SistemCalismasiWindowsLogKlasorunuSecer) {
    constexpr const char* loglar = "C:\\Windows\\Logs";
    const std::string yazilim = std::string(loglar) + "\\Software";
    const std::string ad = "vornik-kurulum-Vornik_Rudir.log";
    const std::string sistemGecici = "C:\\Windows\\SystemTemp\\";
    enum Klasor { var, yok, herkesEkler, bag, dosya, ustuYok };
    struct Durum {
        const char* ne;
        const char* hesap;
        Klasor klasor;
        bool logAnahtari;
        std::string log;  // where it logs
        const char* neden;  // the log's line on why Windows' log folder was not used, or none
    } durumlar[] = {
        {"klasör var, kullanıcılar ekleyemez", "SYSTEM", var, false, yazilim + "\\" + ad, nullptr},
        {"klasör yok: yapılır", "SYSTEM", yok, false, yazilim + "\\" + ad, nullptr},
        {"kullanıcılar dosya ekleyebilir", "SYSTEM", herkesEkler, false, sistemGecici + ad,
         "acl C:\\Windows\\Logs\\Software: users may create files in the folder"},
        {"klasörün yerinde bağ", "SYSTEM", bag, false, sistemGecici + ad,
         "open C:\\Windows\\Logs\\Software: is a link (symbolic link or junction), not followed"},
        {"klasörün yerinde dosya", "SYSTEM", dosya, false, sistemGecici + ad,
         "open C:\\Windows\\Logs\\Software: The directory name is invalid."},
        {"Logs yok", "SYSTEM", ustuYok, false, sistemGecici + ad,
         "mkdir C:\\Windows\\Logs\\Software: The system cannot find the path specified."},
        {"/LOG= verilmiş", "SYSTEM", var, true, "C:\\Dagitim\\v.log", nullptr},
        {"yönetici hesabı", "kullanici", var, false, "C:\\Users\\kullanici\\AppData\\Local\\Temp\\" + ad, nullptr},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        SahteSistem os;
        hexagonMakinesi(os);
        os.klasorEkle("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup");
        os.klasorEkle("C:\\Dagitim");
        os.hesap = d.hesap;
        os.yonetici = true;
        if (os.hesap == "SYSTEM") {
            os.gecici = sistemGecici;
            os.klasorEkle(sistemGecici);
        }
        if (d.klasor != ustuYok) os.klasorEkle(loglar);
        if (d.klasor == var || d.klasor == herkesEkler) os.klasorEkle(yazilim);
        if (d.klasor == herkesEkler) os.herkesEkleyebilir(yazilim);
        if (d.klasor == bag) os.bagEkle(yazilim, "C:\\Users\\kullanici\\Belgeler");
        if (d.klasor == dosya) os.dosyaEkle(yazilim, "");
        const PayloadAgaci p(kucukPayload(), sevkAyarlari);
        Kurulum k(os, sevkAyarlari, p);
        std::vector<std::string> argumanlar{"/S"};
        if (d.logAnahtari) argumanlar.push_back("/LOG=C:\\Dagitim\\v.log");
        EXPECT_EQ(k.kur(argumanlar), 0);
        const std::vector<std::string> satirlar = logDosyasiSatirlari(os, d.log);
        ASSERT_GE(satirlar.size(), 3u);
        EXPECT_TRUE(satirlar[0].starts_with("başlangıç: "));
        EXPECT_EQ(satirlar.back(), "çıkış kodu: 0");
        EXPECT_EQ(std::ranges::count(satirlar, d.neden ? std::string("Windows'un log klasörü kullanılmadı: ") + d.neden
                                                       : std::string()),
                  d.neden ? 1 : 0);
        for (const std::string& s : satirlar) {
            EXPECT_TRUE(d.neden || !s.starts_with("Windows'un log klasörü")) << s;
        }
        // Only the file in Windows' log folder, and the folder made for it, have a
        // DACL of their own; a file of that name standing there keeps its own.
        EXPECT_EQ(os.yalnizYoneticilerinMi(d.log), d.log.starts_with(yazilim));
        EXPECT_EQ(os.klasorMu(yazilim) && os.yalnizYoneticilerinMi(yazilim), d.klasor == yok);
        for (const std::string& y : os.tumYollar()) EXPECT_TRUE(!y.ends_with(".log") || y == d.log) << y;
        ASSERT_TRUE(os.acilCikis.has_value());
        EXPECT_EQ(os.acilCikis->logDosyasi, d.log);
        EXPECT_EQ(os.acilCikis->kural, d.log.starts_with(yazilim) ? LogKurali::yalnizYoneticiler : LogKurali::olagan);
    }
    // A file another account made first in that folder is refused as anywhere,
    // and the run goes on without a log.
    SahteSistem os;
    hexagonMakinesi(os);
    os.klasorEkle("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup");
    os.hesap = "SYSTEM";
    os.yonetici = true;
    os.dosyaEkle(yazilim + "\\" + ad, "00:00:00 önceki satır\n");
    os.sahibiYap(yazilim + "\\" + ad, "kullanici");
    const PayloadAgaci p(kucukPayload(), sevkAyarlari);
    Kurulum k(os, sevkAyarlari, p);
    EXPECT_EQ(k.kur(std::vector<std::string>{"/S"}), 0);
    EXPECT_EQ(os.icerik(yazilim + "\\" + ad), "00:00:00 önceki satır\n");
    EXPECT_NE(os.cikti.find("LOG HATASI: open " + yazilim + "\\" + ad + ": Access is denied.; log olmadan devam ediliyor"),
              std::string::npos)
        << os.cikti;
}

// The elevated copy is not handed the path; the first process's log says where it logs.
TEST_F(Calisma, YukseltilmisKopyaLogAnahtariniAlmaz) {
    os.ortam["ProgramFiles"] = "C:\\PF";
    os.klasorEkle("C:\\PF\\Vero Software\\Alphacam\\StartUp");
    os.yazmayiEngelle("C:\\PF\\Vero Software\\Alphacam\\StartUp");
    os.klasorEkle("C:\\Loglar");
    os.yukseltme = {YukseltmeSonucu::Durum::bitti, 0};
    EXPECT_EQ(calistir({"/LOG=C:\\Loglar\\k.log"}), 0);
    EXPECT_EQ(
        os.yukseltmeCagrilari,
        (std::vector<std::string>{
            "C:\\indirilen\\VornikRudir-Kurulum.exe /yukselt \"/hedef=C:\\PF\\Vero Software\\Alphacam\\StartUp\""}));
    const std::vector<std::string> log = logDosyasiSatirlari(os, "C:\\Loglar\\k.log");
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 2], std::string("yükseltilmiş kopyanın logu: ") + logYolu);
    EXPECT_EQ(log.back(), "çıkış kodu: 0");
    EXPECT_FALSE(os.varMi(logYolu));
}

TEST(Yardim, AnahtarlarVeCikisKodlariGosterilirHicbirSeyYapilmaz) {
    struct Durum {
        std::vector<std::string> argumanlar;
        bool masaustu;
        bool kutu;  // else standard output
    } durumlar[] = {
        {{"/?"}, true, true},
        {{"/h"}, true, true},
        {{"/H"}, true, true},
        {{"/help"}, true, true},
        {{"/HELP", "/kaldir"}, true, true},
        {{"/?", "/S"}, true, false},
        {{"/sessiz", "/h"}, true, false},
        {{"/?"}, false, false},
    };
    for (const Durum& d : durumlar) {
        SahteSistem os;
        hexagonMakinesi(os);
        os.klasorEkle("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup\\VornikRudir");
        os.masaustu = d.masaustu;
        const PayloadAgaci p(kucukPayload(), sevkAyarlari);
        Kurulum k(os, sevkAyarlari, p);
        const std::string ne = testing::PrintToString(d.argumanlar);
        EXPECT_EQ(k.kur(d.argumanlar), 0) << ne;
        std::string metin;
        if (d.kutu) {
            ASSERT_EQ(os.kutular.size(), 1u) << ne;
            EXPECT_EQ(os.kutular[0].stil, 0x40u);
            EXPECT_EQ(os.kutular[0].baslik, "Vornik Rudir Kurulum");
            metin = os.kutular[0].metin;
            EXPECT_TRUE(os.cikti.empty()) << ne;
        } else {
            EXPECT_TRUE(os.kutular.empty()) << ne;
            ASSERT_TRUE(os.cikti.ends_with("\n")) << ne;
            metin = os.cikti.substr(0, os.cikti.size() - 1);
        }
        for (const char* s : {"\n/kaldir ", "\n/sessiz ", "/S, /silent, /verysilent", "\n/LOG=<yol> ",
                              "\n/?, /h, /help ", "\n0 ", "\n1 ", "\n2 ", "\n1603 ", "\n1618 ", "\n1620 "}) {
            EXPECT_NE(metin.find(s), std::string::npos) << ne << ": " << s;
        }
        // Nothing installed, removed or logged; no lock asked for.
        EXPECT_TRUE(os.degisiklikler.empty()) << ne;
        EXPECT_FALSE(os.varMi(varsayilanLogYolu)) << ne;
        EXPECT_TRUE(os.kilitIstekleri.empty()) << ne;
        EXPECT_TRUE(os.yukseltmeCagrilari.empty()) << ne;
    }
    // Only those three: anything else is ignored, as before.
    for (const char* a : {"/??", "?", "-h", "/hel", "/yardim"}) {
        SahteSistem os;
        const PayloadAgaci p(kucukPayload(), sevkAyarlari);
        Kurulum k(os, sevkAyarlari, p);
        k.anahtarlariTara(std::vector<std::string>{a});
        EXPECT_FALSE(k.yardim) << a;
    }
}

}  // namespace
}  // namespace vornik
