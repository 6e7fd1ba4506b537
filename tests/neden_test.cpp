// What a run that does not end with 0 says about why, the exit code a caller
// names for a running Alphacam, and the change of release an installation logs.
#include "kurulum_ortami.h"

namespace vornik {
namespace {

// Has to agree with the root that hexagonMakinesi puts in the registry, C:\ALPHACAM; a test makes
// it a target by creating this folder.
constexpr const char* startup = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup";
const std::string dagitim = std::string(startup) + "\\Vornik Rudir";

// The lines that close a run: its cause (when not 0) and its exit code.
std::vector<std::string> sonSatirlar(const SahteSistem& os) {
    // Reads from the end because runs append to one log, so the result belongs to the latest run.
    // The log must hold at least one line.
    const std::vector<std::string> log = logDosyasiSatirlari(os);
    if (log.size() >= 2 && log[log.size() - 2].starts_with("neden: ")) return {log.end() - 2, log.end()};
    return {log.end() - 1, log.end()};
}

// Each row prepares a machine, runs the installer once and compares the exit code with the last
// lines of the log. A failed run must close with its cause and then its code, a successful one
// with its code alone.
TEST(Neden, HerBasarisizCalismaNedeniniCikisKodundanOnceYazar) {
    using D = YukseltmeSonucu::Durum;
    struct Durum {
        const char* ne;
        std::vector<std::string> argumanlar;
        // Called after hexagonMakinesi, so a row may replace what that set up, such as the process
        // list. A row that adds no folder has a registry value leading nowhere, which counts as no
        // Alphacam.
        std::function<void(SahteSistem&)> hazirla;
        int cikis;
        std::string neden;  // empty: none, the run ends with 0
    } durumlar[] = {
        {"kuruldu", {}, [](SahteSistem& os) { os.klasorEkle(startup); }, 0, ""},
        {"Alphacam yok", {}, [](SahteSistem&) {}, 1, "Alphacam kurulumu bulunamadı"},
        {"Alphacam yok, sessiz", {"/S"}, [](SahteSistem&) {}, 1, "Alphacam kurulumu bulunamadı"},
        // The box's İptal (2), then the notice's Tamam: neither is in the log.
        {"Alphacam açık, İptal",
         {},
         [](SahteSistem& os) {
             os.klasorEkle(startup);
             os.surecler = {{"Acam.exe"}};
             // The answers are used up in order, one for each box.
             os.cevaplar = {cevapIptal, cevapTamam};
         },
         1,
         "Alphacam açık; kullanıcı İptal'e bastı"},
        {"Alphacam açık, sessiz",
         {"/sessiz"},
         [](SahteSistem& os) {
             // No answers are queued here, since a silent run opens no box and gives up at once
             // with its own cause, which names no user.
             os.klasorEkle(startup);
             os.surecler = {{"Acam.exe"}};
         },
         1,
         "Alphacam açık"},
        {"yazma hatası",
         {},
         [](SahteSistem& os) {
             os.klasorEkle(startup);
             // The hook gets each operation with its path and returns the error to report, or an
             // empty text to let it pass. It is limited to paths inside the deployment folder so
             // that the log, whose name has Vornik_Rudir with an underscore, can still be written
             // and read below.
             os.ariza = [](std::string_view islem, std::string_view yol) {
                 return std::string(islem == "write" && yol.find("\\Vornik Rudir\\") != std::string_view::npos
                                        ? "There is not enough space on the disk."
                                        : "");
             };
         },
         1,
         ""},  // the error names a staged file: checked below
        {"sessiz kipte yönetici gerekti",
         {"/sessiz"},
         [](SahteSistem& os) {
             os.klasorEkle(startup);
             // Refusing writes in the target is what makes a run need administrator rights. A
             // silent run must not raise a UAC prompt, so it stops with 2, a code that differs
             // from the ordinary failure's 1.
             os.yazmayiEngelle(startup);
         },
         2,
         "yönetici izni gerekiyor; sessiz kipte yükseltme yapılmaz"},
        {"UAC: Hayır",
         {},
         [](SahteSistem& os) {
             os.klasorEkle(startup);
             os.yazmayiEngelle(startup);
             // The prompt was declined, so no copy ran; the 0 beside it is no exit code and must
             // not turn into success.
             os.yukseltme = {D::reddedildi, 0};
         },
         1,
         "yönetici izni verilmedi (UAC: Hayır)"},
        {"yükseltilmiş kopya 1 ile bitti",
         {},
         [](SahteSistem& os) {
             os.klasorEkle(startup);
             os.yazmayiEngelle(startup);
             // Here the elevated copy did run, so its code becomes this run's code and is named in
             // the cause.
             os.yukseltme = {D::bitti, 1};
         },
         1,
         "yönetici olarak çalışan kopya 1 koduyla bitti"},
        {"yükseltme başlamadı",
         {},
         [](SahteSistem& os) {
             os.klasorEkle(startup);
             os.yazmayiEngelle(startup);
             // When the copy could not be started, the system's own error text is appended to the
             // cause.
             os.yukseltme = {D::baslamadi, 0, Hata::yeni("runas C:\\k.exe: Access is denied.")};
         },
         1,
         "yönetici olarak başlatılamadı: runas C:\\k.exe: Access is denied."},
        {"kaldırma hatası",
         {"/kaldir", "/sessiz"},
         [](SahteSistem& os) {
             // Adding the file also creates the folders above it, so there is something to remove;
             // just the remove operation fails, and the cause names both the folder and the file.
             os.dosyaEkle(dagitim + "\\Vornik Rudir.arb", "ARB");
             os.ariza = [](std::string_view islem, std::string_view) {
                 return std::string(islem == "remove" ? SahteSistem::erisimYok : "");
             };
         },
         1,
         "kaldırmada hata: " + dagitim + " : remove " + dagitim + "\\Vornik Rudir.arb: Access is denied."},
        {"program dosyası doğrulanamadı, yönetici",
         {"/sessiz"},
         [](SahteSistem& os) {
             os.klasorEkle(startup);
             // Both settings are needed: the run has administrator rights and its program file
             // cannot be verified. It then has to stop before using those rights.
             os.yonetici = true;
             os.programKimligiHatasi = "başka bir dosya";
         },
         1,
         "program dosyası doğrulanamadı; yönetici haklarıyla bir şey yapılmadı"},
        {"yönetici hakları olmayan yükseltilmiş kopya",
         {"/yukselt"},
         [](SahteSistem& os) { os.klasorEkle(startup); },
         1,
         "yönetici olarak başlatılan kopyanın yönetici hakları yok"},
        {"kilit dolu, sessiz",
         {"/sessiz"},
         [](SahteSistem& os) {
             os.klasorEkle(startup);
             // With the lock held elsewhere the run ends with 1618, the code Windows Installer
             // also uses for another installation in progress, so a deployment tool can try again
             // later.
             os.kilitCevaplari = {KilitSonucu::dolu, KilitSonucu::dolu};
         },
         1618,
         "başka bir kurulum ya da kaldırma sürüyor"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        // A new machine for each row keeps files, queued answers and log lines of one case out of
        // the next.
        SahteSistem os;
        hexagonMakinesi(os);
        d.hazirla(os);
        const PayloadAgaci payload(kucukPayload(), sevkAyarlari);
        Kurulum k(os, sevkAyarlari, payload);
        EXPECT_EQ(k.kur(d.argumanlar), d.cikis);
        const std::vector<std::string> son = sonSatirlar(os);
        EXPECT_EQ(son.back(), bicimle("çıkış kodu: %d", {d.cikis}));
        if (d.cikis == 0) {
            // A single line means that no cause stands before the exit code.
            EXPECT_EQ(son.size(), 1u);
        } else if (!d.neden.empty()) {
            // The exit-code line was checked above, so it is taken from the log itself and the
            // comparison turns on the cause.
            EXPECT_EQ(son, (std::vector<std::string>{"neden: " + d.neden, son.back()}));
        } else {
            // The cause contains a staged file's name whose ending is not known to the test, so
            // the text is compared from both ends around it. It names Ikon.bmp although the
            // payload table lists that file last.
            ASSERT_EQ(son.size(), 2u);
            EXPECT_TRUE(son[0].starts_with("neden: kurulumda hata: " + dagitim + " : write " + dagitim +
                                           "\\Ikon.bmp (.~vornik-yeni-"))
                << son[0];
            EXPECT_TRUE(son[0].ends_with("): There is not enough space on the disk.")) << son[0];
        }
    }
}

// A damaged installer says which check failed, interactive too (its box is not
// in the log); two failed targets name the first and count the others.
TEST(Neden, BozukKurulumVeBirdenCokHata) {
    SahteSistem os;
    hexagonMakinesi(os);
    const PayloadAgaci payload(kucukPayload(), sevkAyarlari);
    Ayarlar baska = sevkAyarlari;
    // The payload tree was built with version 1.4.0, so a Kurulum with 1.4.1 finds that index and
    // settings no longer match their checksum. The same check is why each Kurulum elsewhere gets
    // the settings its tree was built with.
    baska.surum = "1.4.1";
    EXPECT_EQ(Kurulum(os, baska, payload).kur(std::vector<std::string>{}), cikisBozukKurulum);
    EXPECT_EQ(sonSatirlar(os), (std::vector<std::string>{"neden: kurulum dosyası bozuk: dizin ve ayarlar: sağlama "
                                                         "değeri tutmuyor",
                                                         "çıkış kodu: 1620"}));

    SahteSistem iki;
    hexagonMakinesi(iki);
    iki.ortam["ProgramFiles"] = "C:\\PF";
    iki.klasorEkle("C:\\PF\\Vero Software\\Alphacam A\\StartUp");
    iki.klasorEkle("C:\\PF\\Vero Software\\Alphacam B\\StartUp");
    for (const char* s : {"C:\\PF\\Vero Software\\Alphacam A\\StartUp\\Vornik Rudir",
                          "C:\\PF\\Vero Software\\Alphacam B\\StartUp\\Vornik Rudir"}) {
        // Both deployment folders are links to another place. Following them would write outside
        // Startup, so each open is refused and each target fails on its own.
        iki.bagEkle(s, "C:\\baska");
    }
    EXPECT_EQ(Kurulum(iki, sevkAyarlari, payload).kur(std::vector<std::string>{"/sessiz"}), 1);
    const std::vector<std::string> son = sonSatirlar(iki);
    ASSERT_EQ(son.size(), 2u);
    // Two targets fail: A is named with its error, and B is the one in "1 hata daha".
    EXPECT_EQ(son[0],
              "neden: kurulumda hata: C:\\PF\\Vero Software\\Alphacam A\\StartUp\\Vornik Rudir : open "
              "C:\\PF\\Vero Software\\Alphacam A\\StartUp\\Vornik Rudir: is a link (symbolic link or "
              "junction), not followed (ve 1 hata daha)");
}

// The caller's code for a running Alphacam: decimal, 1 to 4294967295, never one
// that a deployment tool reads as success or a restart. Anything else is logged
// and the default (1) kept; other failures keep their codes.
TEST(AlphacamAcikKodu, AnahtarinDegerleri) {
    // The refused value is put in through %q, so blanks and an empty value stay visible between
    // quotes. The line also tells which code applies instead.
    const std::string ret =
        "/alphacamAcikKodu= reddedildi: %q (1 ile 4294967295 arası bir ondalık sayı olmalı; "
        "0, 3010 ve 1641 olamaz); Alphacam açıkken çıkış kodu: 1";
    struct Durum {
        std::vector<std::string> argumanlar;
        // Signed, as kur returns it: 4294967295 has all 32 bits set and comes back as -1.
        int cikis;
        std::string satir;  // the switch's line after the date, empty: none
    } durumlar[] = {
        {{"/sessiz"}, 1, ""},
        {{"/sessiz", "/alphacamAcikKodu=1618"}, 1618, "Alphacam açıkken çıkış kodu: 1618"},
        {{"/S", "/ALPHACAMACIKKODU=\"17\""}, 17, "Alphacam açıkken çıkış kodu: 17"},
        {{"/S", "/alphacamAcikKodu=4294967295"}, -1, "Alphacam açıkken çıkış kodu: 4294967295"},
        {{"/S", "/alphacamAcikKodu=1"}, 1, ""},
        // The last one given counts.
        {{"/S", "/alphacamAcikKodu=5", "/alphacamAcikKodu=0"}, 1, bicimle(ret, {"0"})},
    };
    std::vector<Durum> tumu(std::begin(durumlar), std::end(durumlar));
    // Values at the edges of the rule: "03010" is 3010 behind a leading zero, "4294967296" is one
    // above the limit, and signs, blanks, hexadecimal, fractions and digits other than 0 to 9 are
    // not accepted.
    for (const char* kotu : {"0", "3010", "1641", "03010", "", "-5", "+5", "0x10", " 5", "5 ", "12a", "4294967296",
                             "99999999999", "1618.0", "١٦١٨"}) {
        tumu.push_back({{"/sessiz", std::string("/alphacamAcikKodu=") + kotu}, 1, bicimle(ret, {kotu})});
    }
    for (const Durum& d : tumu) {
        SCOPED_TRACE(testing::PrintToString(d.argumanlar));
        SahteSistem os;
        hexagonMakinesi(os);
        os.klasorEkle(startup);
        // Replaces the process list, so Alphacam is running in each row and the code under test is
        // the one returned.
        os.surecler = {{"Acam.exe"}};
        const PayloadAgaci payload(kucukPayload(), sevkAyarlari);
        Kurulum k(os, sevkAyarlari, payload);
        EXPECT_EQ(k.kur(d.argumanlar), d.cikis);
        const std::vector<std::string> log = logDosyasiSatirlari(os);
        ASSERT_GE(log.size(), 3u);
        // One comparison serves both kinds of row: with a line expected both sides are true, and
        // with an empty satir both are false.
        EXPECT_EQ(log[2] == d.satir, !d.satir.empty()) << log[2];
        // The log writes the code unsigned, so the -1 above must appear as 4294967295, the number
        // the caller gave.
        EXPECT_EQ(log.back(), "çıkış kodu: " + std::to_string(static_cast<uint32_t>(d.cikis)));
        // The cause stays the same whatever code was chosen, so a log can be read without knowing
        // the switch.
        EXPECT_EQ(log[log.size() - 2], "neden: Alphacam açık");
        // The refusal comes before any write to the target, so not even the deployment folder
        // exists.
        EXPECT_FALSE(os.varMi(dagitim));
    }
}

TEST(AlphacamAcikKodu, IptalYukseltilmisKopyaVeBaskaHatalar) {
    const PayloadAgaci payload(kucukPayload(), sevkAyarlari);
    {
        SCOPED_TRACE("interactive Cancel");
        SahteSistem os;
        hexagonMakinesi(os);
        os.klasorEkle(startup);
        os.surecler = {{"Acam.exe"}};
        os.cevaplar = {cevapIptal};
        // The chosen code applies to a cancelled interactive run as well as to a silent one.
        EXPECT_EQ(Kurulum(os, sevkAyarlari, payload).kur(std::vector<std::string>{"/alphacamAcikKodu=1618"}), 1618);
    }
    {
        SCOPED_TRACE("no Alphacam: not this code");
        SahteSistem os;
        hexagonMakinesi(os);
        // The registry value is there but the Startup folder is not, so the run fails for another
        // reason and keeps the default 1.
        EXPECT_EQ(Kurulum(os, sevkAyarlari, payload).kur(std::vector<std::string>{"/S", "/alphacamAcikKodu=1618"}), 1);
    }
    {
        SCOPED_TRACE("the elevated copy is handed the code, and its code passed on");
        SahteSistem os;
        hexagonMakinesi(os);
        os.klasorEkle(startup);
        os.yazmayiEngelle(startup);
        os.yukseltme = {YukseltmeSonucu::Durum::bitti, 1618};
        EXPECT_EQ(Kurulum(os, sevkAyarlari, payload).kur(std::vector<std::string>{"/alphacamAcikKodu=1618"}), 1618);
        ASSERT_EQ(os.yukseltmeCagrilari.size(), 1u);
        // The code has to be handed on, or the copy would answer a running Alphacam with its
        // default 1. The quotes enclose the whole /hedef= argument, so a path with blanks stays
        // one argument.
        EXPECT_EQ(os.yukseltmeCagrilari[0],
                  "C:\\indirilen\\VornikRudir-Kurulum.exe /yukselt /alphacamAcikKodu=1618 \"/hedef=" +
                      std::string(startup) + "\"");
        // The first process knows just the number its copy returned, so the cause reports that and
        // not an open Alphacam.
        EXPECT_EQ(sonSatirlar(os)[0], "neden: yönetici olarak çalışan kopya 1618 koduyla bitti");
    }
}

// Over another release the change is logged, from the entry's recorded version;
// an earlier release installs over a later one.
TEST(SurumDegisimi, KayittakiSurumdenLoglanir) {
    Ayarlar yeni = sevkAyarlari;
    yeni.surum = "1.6.0";
    // One tree for each version, since a tree is accepted with the settings it was built from and
    // no others.
    const PayloadAgaci yeniPayload(kucukPayload(), yeni), payload(kucukPayload(), sevkAyarlari);
    // Administrator rights decide whether the uninstall entry is kept under HKLM or HKCU, and the
    // old version has to be found in either.
    for (const bool yonetici : {false, true}) {
        SCOPED_TRACE(yonetici ? "per machine" : "per user");
        SahteSistem os;
        hexagonMakinesi(os);
        os.klasorEkle(startup);
        os.yonetici = yonetici;
        ASSERT_EQ(Kurulum(os, yeni, yeniPayload).kur(std::vector<std::string>{"/S"}), 0);
        // Neither run may log a change: the first finds no entry to compare with, and the second
        // finds its own version, 1.6.0.
        ASSERT_EQ(Kurulum(os, yeni, yeniPayload).kur(std::vector<std::string>{"/S"}), 0);
        EXPECT_EQ(os.icerik(varsayilanLogYolu).find("sürüm değişiyor"), std::string::npos);
        // Runs append to the log, so it is deleted to leave the count below with the lines of the
        // third run alone.
        os.agacKaldir(varsayilanLogYolu);
        ASSERT_EQ(Kurulum(os, sevkAyarlari, payload).kur(std::vector<std::string>{"/S"}), 0);
        const std::string kapsam = yonetici ? "HKLM\\" : "HKCU\\";
        const std::vector<std::string> log = logDosyasiSatirlari(os);
        // Exactly one line is expected, with the old version first and then the new one, followed
        // by the entry it was read from.
        EXPECT_EQ(std::ranges::count(log, "sürüm değişiyor: 1.6.0 → 1.4.0 (" + kapsam + kaldirmaAnahtari + ")"), 1);
        // The entry now has to hold the version just installed, since the next run will compare
        // itself with this value.
        EXPECT_EQ(
            os.kayitMetni(yonetici ? KayitKoku::makine : KayitKoku::kullanici, kaldirmaAnahtari, "DisplayVersion"),
            "1.4.0");
        EXPECT_EQ(os.icerik(dagitim + "\\Vornik Rudir.arb"), "ARB");
    }
}

}  // namespace
}  // namespace vornik
