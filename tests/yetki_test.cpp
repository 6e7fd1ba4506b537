/*
 * Checks how an installer run finds out whether its target folders can be written, when it starts
 * an elevated copy of itself, and what it reports afterwards. Runs go against a fake system that
 * records file changes, message boxes, lock requests and elevation calls, so a test sets up
 * folders and rights, runs the installer, then compares the exit code with those records and the
 * log. The first tests call the write probe directly; later ones go through whole runs: the first
 * process, the silent one, the elevated copy and a run that is already an administrator. The last
 * group links two fake systems, one for the user's logon and one for the administrator's, so that
 * the copy's own discovery can differ from the folder list it was handed.
 */
#include "kurulum_ortami.h"

namespace vornik {
namespace {

using Yetki = KurulumOrtami;

// The probe proves write access by creating a file and removing it again, so exactly two changes
// are expected, both on the same name. The final loop searches all paths, so a probe file left in
// another folder would fail too.
TEST_F(Yetki, YazilabilirKlasordeDenemeDosyasiKalmaz) {
    os.klasorEkle("C:\\S");
    EXPECT_TRUE(kurulum.yazilabilirMi("C:\\S"));
    ASSERT_EQ(os.degisiklikler.size(), 2u);
    EXPECT_EQ(os.degisiklikler[0], "write C:\\S\\vornik-yazma-testi-1700000000000000001.tmp");
    EXPECT_EQ(os.degisiklikler[1], "remove C:\\S\\vornik-yazma-testi-1700000000000000001.tmp");
    for (const std::string& y : os.tumYollar()) EXPECT_EQ(y.find("vornik-yazma-testi"), std::string::npos) << y;
}

// A target folder may not exist yet, so the probe climbs to the nearest folder that does and tries
// there. For C:\Var\yok\daha da yok that is C:\Var; a path that names a file also falls back to
// its parent. Nothing exists on Q:, so the answer is no without any write.
TEST_F(Yetki, EnYakinVarOlanAtadaDenenir) {
    os.klasorEkle("C:\\Var");
    os.dosyaEkle("C:\\Var\\dosya");
    struct Durum {
        const char* klasor;
        bool yazilabilir;
        const char* denenen;  // the folder the probe went into, or none
    } durumlar[] = {
        {"C:\\Var\\yok\\daha da yok", true, "C:\\Var"},
        {"C:\\Var\\dosya", true, "C:\\Var"},
        {"Q:\\yok\\x", false, nullptr},
    };
    for (const Durum& d : durumlar) {
        // Cleared for each case, so that entry 0 below is this case's own probe.
        os.degisiklikler.clear();
        EXPECT_EQ(kurulum.yazilabilirMi(d.klasor), d.yazilabilir) << d.klasor;
        if (d.denenen) {
            ASSERT_FALSE(os.degisiklikler.empty());
            EXPECT_TRUE(os.degisiklikler[0].starts_with(std::string("write ") + d.denenen + "\\vornik-yazma-testi-"));
        } else {
            EXPECT_TRUE(os.degisiklikler.empty());
        }
    }
    // The missing subfolder takes its answer from C:\Var, so blocking the parent must turn the
    // earlier yes into a no.
    os.yazmayiEngelle("C:\\Var");
    EXPECT_FALSE(kurulum.yazilabilirMi("C:\\Var\\yok"));
}

// Creating the file has already answered the question; a refused removal must not turn a writable
// folder into one that needs elevation.
TEST_F(Yetki, SilinemeyenDenemeDosyasiYazilabilirSayilir) {
    os.klasorEkle("C:\\S");
    // A non-empty text makes the operation fail with that message, an empty one lets it through,
    // so here the write succeeds and the removal does not.
    os.ariza = [](std::string_view islem, std::string_view) {
        return std::string(islem == "remove" ? SahteSistem::erisimYok : "");
    };
    EXPECT_TRUE(kurulum.yazilabilirMi("C:\\S"));
}

// Two Vero installations; the second cannot be written.
class YetkiAsamasi : public KurulumOrtami {
protected:
    // Both paths are members declared below with their own initializers, so they hold their values
    // before this body runs.
    YetkiAsamasi() {
        os.ortam["ProgramFiles"] = "C:\\PF";
        os.klasorEkle(a);
        os.klasorEkle(b);
        os.yazmayiEngelle(b);
    }
    // Folder a stays writable while b is blocked. That mix shows whether one blocked target holds
    // back the whole run or just itself: the first process leaves both alone, a run with
    // administrator rights still installs into a.
    const std::string a = "C:\\PF\\Vero Software\\Alphacam A\\StartUp";
    const std::string b = "C:\\PF\\Vero Software\\Alphacam B\\StartUp";
    // Expected word for word when the user declines the elevation prompt.
    const std::string elevasyonMesaji =
        "Bu Alphacam'in Startup klasörü (Program Files) için YÖNETİCİ izni gerekir; izin verilmediği için kurulum "
        "yapılamadı.\n\nKurulumu yeniden çalıştırıp UAC sorusuna 'Evet' deyin.";
};

// One blocked folder hands the whole installation to the copy, and the copy's exit code, 3 here,
// becomes this run's own.
TEST_F(YetkiAsamasi, YazilamayanHedefYukseltilmisKopyayaDevreder) {
    os.yukseltme = {YukseltmeSonucu::Durum::bitti, 3};
    os.surecler.push_back({"Acam.exe"});  // the first process never looks
    EXPECT_EQ(calistir(), 3);
    // The copy is told every folder this process needs written.
    EXPECT_EQ(os.yukseltmeCagrilari,
              (std::vector<std::string>{"C:\\indirilen\\VornikRudir-Kurulum.exe /yukselt \"/hedef=" + a +
                                        "\" \"/hedef=" + b + "\""}));
    // The log names b alone as not writable, although the command line above carries a as well.
    const std::vector<std::string> satirlar = logSatirlari();
    ASSERT_EQ(satirlar.size(), 4u);
    EXPECT_EQ(satirlar[2], "yazma izni YOK: " + b);
    EXPECT_EQ(satirlar[3], "yönetici gerekiyor → yükseltme");
    // The first process leaves even the writable folder alone; installing there itself would split
    // one installation between two processes. It shows no box either once the copy has finished.
    EXPECT_FALSE(os.varMi(a + "\\Vornik Rudir"));
    EXPECT_TRUE(os.kutular.empty());
}

// Each outcome of the elevation call is mapped to an exit code, a box and a log line. A code from
// the copy is passed on when the copy is known to have finished; every other outcome in the table
// gives 1, whatever number sits in the code field.
TEST_F(YetkiAsamasi, YukseltmeSonuclari) {
    using D = YukseltmeSonucu::Durum;
    const std::string sonucYok = "Yönetici olarak başlatılan kopyanın sonucu alınamadı: ";
    struct Durum {
        const char* ne;
        YukseltmeSonucu sonuc;
        // The program's own path, or the error met while asking for it. The last row sets the
        // error and leaves the elevation result at a finished 0, so its exit code 1 shows that the
        // path error decides.
        Sonuc<std::string> program;
        // The copy's code is unsigned 32-bit and is returned as a signed int: 4294967295 is
        // expected back as -1.
        int cikis;
        // Empty means that the first process must show no box at all.
        std::string kutu;
        std::string logSatiri;  // the run's last line before its exit code, when the stage adds one
    } durumlar[] = {
        {"kopya 0 ile biter", {D::bitti, 0}, {"C:\\k.exe", {}}, 0, "", ""},
        {"kopya 4294967295 ile biter", {D::bitti, 0xFFFFFFFFu}, {"C:\\k.exe", {}}, -1, "", ""},
        {"kullanıcı hayır dedi",
         {D::reddedildi, 0},
         {"C:\\k.exe", {}},
         1,
         elevasyonMesaji,
         "yükseltme reddedildi (UAC: Hayır)"},
        // A policy that denies elevation, or a path the administrator cannot reach.
        {"başlatılamadı",
         {D::baslamadi, 0, Hata::yeni("runas C:\\k.exe: Access is denied.")},
         {"C:\\k.exe", {}},
         1,
         "Kurulum kendini yönetici olarak başlatamadı: runas C:\\k.exe: Access is denied.\n\nBir ilke yükseltmeyi "
         "engelliyor ya da yönetici dosyaya erişemiyor olabilir (ağ sürücüsü). Kurulumu yerel bir klasörden "
         "çalıştırın.",
         "YÜKSELTME HATASI: runas C:\\k.exe: Access is denied."},
        // Started, but its outcome unknown: never passed on as a success, nor a
        // failed wait's STILL_ACTIVE (259) as its code.
        {"tutamaç yok",
         {D::tutamacYok, 0},
         {"C:\\k.exe", {}},
         1,
         sonucYok + "Windows süreç tutamacı vermedi",
         "YÜKSELTME HATASI: Windows süreç tutamacı vermedi"},
        {"beklenemedi",
         {D::beklenemedi, 259, Hata::yeni("wait C:\\k.exe: The handle is invalid.")},
         {"C:\\k.exe", {}},
         1,
         sonucYok + "wait C:\\k.exe: The handle is invalid.",
         "YÜKSELTME HATASI: wait C:\\k.exe: The handle is invalid."},
        {"çıkış kodu okunamadı",
         {D::kodYok, 0, Hata::yeni("exitcode C:\\k.exe: Access is denied.")},
         {"C:\\k.exe", {}},
         1,
         sonucYok + "exitcode C:\\k.exe: Access is denied.",
         "YÜKSELTME HATASI: exitcode C:\\k.exe: Access is denied."},
        {"program yolu yok",
         {D::bitti, 0},
         {"", Hata::yeni("The parameter is incorrect.")},
         1,
         "Kurulum kendini yönetici olarak başlatamadı: The parameter is incorrect.",
         ""},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        os.yukseltme = d.sonuc;
        os.program = d.program;
        os.kutular.clear();
        // The log of the previous case goes, so that the last line read below was written by this
        // run.
        os.agacKaldir(logYolu);
        EXPECT_EQ(calistir(), d.cikis);
        if (d.kutu.empty()) {
            EXPECT_TRUE(os.kutular.empty());
        } else {
            ASSERT_EQ(os.kutular.size(), 1u);
            EXPECT_EQ(os.kutular[0].metin, d.kutu);
            EXPECT_EQ(os.kutular[0].stil, 0x10u);
        }
        const std::vector<std::string> log = logSatirlari();
        // A row without a line of its own must end on the line that announces the elevation, which
        // shows that nothing was logged after it.
        EXPECT_EQ(log.back(), d.logSatiri.empty() ? "yönetici gerekiyor → yükseltme" : d.logSatiri);
    }
}

// With UAC off, "runas" starts the copy with the user's own rights.
TEST_F(YetkiAsamasi, YonetimHakkiOlmayanKopyaHicbirSeyYapmaz) {
    // The argument marks the run as the elevated copy, but the fake system was not given
    // administrator rights. It must stop with 1 rather than elevate again, since another copy
    // started the same way would have no more rights than this one.
    EXPECT_EQ(calistir({"/yukselt"}), 1);
    EXPECT_EQ(logSatirlari().back(), "YÖNETİCİ HAKKI YOK: yükseltilmiş kopya");
    ASSERT_EQ(os.kutular.size(), 1u);
    EXPECT_EQ(os.kutular[0].metin,
              "Yönetici olarak başlatılan kopyanın yönetici hakları yok; kullanıcı hesabı denetimi (UAC) kapalı "
              "olabilir.\n\nKurulumu bir yönetici hesabıyla çalıştırın ya da dağıtım aracıyla kurun.");
    // No lock request and no add-in change: the check on the rights comes before the work begins.
    EXPECT_TRUE(os.kilitIstekleri.empty());
    EXPECT_TRUE(os.yukseltmeCagrilari.empty());
    EXPECT_TRUE(eklentiDegisiklikleri(os).empty());
}

// A silent run has nobody to answer a prompt, so it returns 2 in place of asking. Folder a stays
// untouched although it is writable: the run does not install half of its targets.
TEST_F(YetkiAsamasi, SessizKipteCikis2VeIstemYok) {
    EXPECT_EQ(calistir({"/sessiz"}), 2);
    EXPECT_TRUE(os.yukseltmeCagrilari.empty());
    EXPECT_EQ(logSatirlari().back(), "(sessiz) yönetici yükseltmesi atlandı — çıkış 2");
    EXPECT_TRUE(eklentiDegisiklikleri(os).empty());
    EXPECT_FALSE(os.varMi(a + "\\Vornik Rudir"));
}

// The copy goes straight to writing, with no probe beforehand. The blocked folder therefore shows
// up as a failed mkdir on its own target, giving exit code 1, while a is still installed.
TEST_F(YetkiAsamasi, YukseltilmisKopyaDenemezYazmaHatasiBildirir) {
    os.yonetici = true;
    EXPECT_EQ(calistir({"/yukselt"}), 1);
    EXPECT_TRUE(os.yukseltmeCagrilari.empty());
    for (const std::string& s : logSatirlari()) EXPECT_FALSE(s.starts_with("yazma izni YOK")) << s;
    EXPECT_TRUE(os.varMi(a + "\\Vornik Rudir\\Vornik Rudir.arb"));
    EXPECT_TRUE(logdaVar("YAZMA HATASI " + b + "\\Vornik Rudir: mkdir " + b + "\\Vornik Rudir: Access is denied."));
}

// A run that already has administrator rights (elevated by hand, or SYSTEM) has
// nothing to gain from an elevation: it probes nothing, asks for nothing, and a
// folder it cannot write fails its target with 1, silent or not, never with 2
// ("needed administrator rights"). An entry per machine is its own to change.
TEST_F(YetkiAsamasi, YoneticiCalismasiYukseltmezHedefHatasiVerir) {
    struct Durum {
        const char* ne;
        const char* hesap;
        std::vector<std::string> argumanlar;
        // False stands for a session without a desktop, as in the SYSTEM rows, where no silent
        // switch is needed to get the same result.
        bool masaustu;
    } durumlar[] = {
        {"yönetici olarak, sessiz", "kullanici", {"/sessiz"}, true},
        {"yönetici olarak, kutulu", "kullanici", {}, true},
        {"SYSTEM, masaüstü yok", "SYSTEM", {}, false},
        {"SYSTEM, /S", "SYSTEM", {"/S"}, false},
    };
    for (const Durum& d : durumlar) {
        // A fresh machine per row keeps the log, registry and files of one account out of the
        // next. Only the environment is taken from the fixture, so that discovery finds a and b
        // through ProgramFiles.
        SahteSistem m;
        m.ortam = os.ortam;
        m.klasorEkle(a);
        m.klasorEkle(b);
        m.yazmayiEngelle(b);
        m.yonetici = true;
        m.hesap = d.hesap;
        m.masaustu = d.masaustu;
        // This account has another temporary folder, so the log is found below by asking the run
        // for its path.
        if (m.hesap == "SYSTEM") m.gecici = "C:\\Windows\\SystemTemp\\";
        m.klasorEkle(*m.gecici);
        // An earlier release's entry per machine, which only administrators change.
        m.kayit[{KayitKoku::makine, kurulum.kayitAnahtari(), "UninstallString"}] = {REG_SZ_TURU, "x"};
        Kurulum k(m, ayar, payload);
        EXPECT_EQ(k.kur(d.argumanlar), 1) << d.ne;
        EXPECT_TRUE(m.yukseltmeCagrilari.empty()) << d.ne;
        const std::vector<std::string> log = logDosyasiSatirlari(m, k.logDosyasi());
        // An empty log would let the loop below pass without checking anything, and the later call
        // to back() needs at least one line.
        ASSERT_FALSE(log.empty()) << d.ne;
        for (const std::string& s : log) {
            EXPECT_FALSE(s.starts_with("yazma izni YOK") || s.starts_with("yönetici gerekiyor") ||
                         s.starts_with("(sessiz) yönetici"))
                << d.ne << ": " << s;
        }
        // A missing log line alone would not prove that nothing was probed, so the recorded
        // changes are searched for the probe's file name too.
        for (const std::string& c : m.degisiklikler) EXPECT_EQ(c.find("vornik-yazma-testi"), std::string::npos) << d.ne;
        EXPECT_NE(std::find(log.begin(), log.end(),
                            "YAZMA HATASI " + b + "\\Vornik Rudir: mkdir " + b + "\\Vornik Rudir: Access is denied."),
                  log.end())
            << d.ne;
        EXPECT_TRUE(m.varMi(a + "\\Vornik Rudir\\Vornik Rudir.arb")) << d.ne;
        // Read this way the log ends with the exit code line, whereas the tests above that use
        // logSatirlari() find the stage's own message last.
        EXPECT_EQ(log.back(), "çıkış kodu: 1") << d.ne;
        // The entry per machine was the run's to write.
        EXPECT_NE(m.kayitMetni(KayitKoku::makine, kurulum.kayitAnahtari(), "DisplayVersion"), "(yok)") << d.ne;
    }
}

// The counterpart of the tests above: with every target writable, the stage leaves no line in the
// log and starts no copy.
TEST_F(Yetki, HepsiYazilabilirkenAsamaSessizGecer) {
    hexagonKur();
    EXPECT_EQ(calistir(), 0);
    for (const std::string& s : logSatirlari()) {
        EXPECT_FALSE(s.starts_with("yazma izni YOK") || s.starts_with("yönetici")) << s;
    }
    EXPECT_TRUE(os.yukseltmeCagrilari.empty());
}

// Until the program's file was held open, another file could have been put at its
// path: a run that cannot prove it holds its own image does nothing with
// administrator rights, and does not ask for them.
TEST_F(Yetki, KanitlanamayanProgramDosyasi) {
    // Blocked in every row but the last, where the user may write to it and the run is expected to
    // succeed.
    const std::string yazilamaz = "C:\\PF\\Vero Software\\Alphacam\\StartUp";
    const std::string neden =
        "identity C:\\indirilen\\VornikRudir-Kurulum.exe: the running program was loaded from "
        "\\Device\\HarddiskVolume3\\indirilen\\eski.exe";
    struct Durum {
        const char* ne;
        bool yonetici;
        std::vector<std::string> argumanlar;
        bool yazilabilir;  // the Startup folder, for a run without the rights
        int cikis;
        // Whether a box appears. The silent row gets none and has the message in its log instead.
        bool kutu;
        bool yazar;  // the add-in is installed
    } durumlar[] = {
        {"yönetici", true, {}, false, 1, true, false},
        {"yönetici, sessiz (SYSTEM)", true, {"/sessiz"}, false, 1, false, false},
        {"yükseltilmiş kopya", true, {"/yukselt"}, false, 1, true, false},
        {"yönetici, kaldırma", true, {"/kaldir"}, false, 1, true, false},
        {"geçici kopya", true, {"/kopyayiSil=makine"}, false, 1, true, false},
        {"yönetici hakkı yok, yükseltme gerekir", false, {}, false, 1, true, false},
        // Nothing elevated: the user's own folders are the user's to write.
        {"yönetici hakkı yok, yazılabilir", false, {}, true, 0, true, true},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        SahteSistem m;
        m.klasorEkle("C:\\Users\\kullanici\\AppData\\Local\\Temp");
        m.ortam["ProgramFiles"] = "C:\\PF";
        m.klasorEkle(yazilamaz);
        if (!d.yazilabilir) m.yazmayiEngelle(yazilamaz);
        m.yonetici = d.yonetici;
        // Makes the identity check fail with this reason, which must reach the log unchanged.
        m.programKimligiHatasi = neden;
        Kurulum k(m, ayar, payload);
        EXPECT_EQ(k.kur(d.argumanlar), d.cikis);
        // Holds for the row that would need elevation as well: an unproven file must not be
        // started with more rights.
        EXPECT_TRUE(m.yukseltmeCagrilari.empty());
        const std::vector<std::string> log = logDosyasiSatirlari(m);
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[2], "PROGRAM DOSYASI DOĞRULANAMADI: " + neden);
        // Runs with administrator rights stop here at once. Those without go on to look at their
        // folders, so these checks do not apply to them.
        if (d.yonetici) {
            // Ended before the lock, discovery, or anything written.
            EXPECT_TRUE(m.kilitIstekleri.empty());
            EXPECT_TRUE(m.degisiklikler.empty()) << m.degisiklikler.front();
            EXPECT_TRUE(m.kayitAnahtarlari().empty());
        }
        std::vector<std::string> kutular;
        for (const auto& kutu : m.kutular) kutular.push_back(kutu.metin);
        if (!d.kutu) {
            EXPECT_TRUE(kutular.empty());
            // The log takes the message's first line only, hence the cut at the first line break.
            EXPECT_EQ(log[3], "MESAJ: " + std::string(kimlikMesaji.substr(0, kimlikMesaji.find('\n'))));
        } else if (!d.yazar) {
            // The row that installs is left out of this comparison: it shows a box as well, but
            // not for a refusal.
            EXPECT_EQ(kutular, (std::vector<std::string>{std::string(kimlikMesaji)}));
        }
        EXPECT_EQ(m.varMi(yazilamaz + "\\Vornik Rudir\\Vornik Rudir.arb"), d.yazar);
    }
    // Proven, the same runs go on as ever.
    os.programKimligiHatasi.clear();
    hexagonKur();
    EXPECT_EQ(calistir(), 0);
    for (const std::string& s : logSatirlari()) EXPECT_FALSE(s.starts_with("PROGRAM DOSYASI")) << s;
}

// The first process hands the copy its folders as arguments that the C runtime
// splits back unchanged.
TEST(Arguman, TirnaklananGeriAlinir) {
    for (const std::string a :
         {"", "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup", "C:\\Program Files\\Vero Software\\A\\StartUp",
          "C:\\sonda\\", "C:\\sonda\\\\", "\\\\sunucu\\pay", "a\"b", "a\\\"b", "\"", "sekme\tve satır\nsonu",
          "/hedef=\"C:\\x y\\\" /kaldir"}) {
        SCOPED_TRACE(a);
        std::string satir = "/yukselt";
        // The line so far has no trailing blank, so the call has to add the separator itself.
        argumaniEkle(satir, a);
        // The extra argument at the end shows that the quoted one was closed in the right place;
        // left open, it would swallow /kaldir.
        EXPECT_EQ(komutSatiriniBol(satir + " /kaldir"), (std::vector<std::string>{"/yukselt", a, "/kaldir"}));
    }
}

// The elevated copy runs in another logon: an administrator's HKCU (over-the-
// shoulder elevation), no mapped drives. It writes what its own discovery gives,
// and reports each folder the first process needed that it did not find.
class BaskaOturum : public KurulumOrtami {
protected:
    // The same Vero folder exists in both logons but is blocked in the user's, which forces the
    // elevation.
    BaskaOturum() {
        os.ortam["ProgramFiles"] = "C:\\PF";
        os.klasorEkle(vero);
        os.yazmayiEngelle(vero);
        // A Hexagon release, whose Startup folder comes from LICOMDIR.
        os.klasorEkle("C:\\PF\\Hexagon\\ALPHACAM 2024");
        yonetici.klasorEkle("C:\\PF\\Hexagon\\ALPHACAM 2024");
        yonetici.klasorEkle("C:\\Users\\yonetici\\AppData\\Local\\Temp");
        yonetici.gecici = "C:\\Users\\yonetici\\AppData\\Local\\Temp\\";
        yonetici.ortam["ProgramFiles"] = "C:\\PF";
        yonetici.klasorEkle(vero);
        yonetici.yonetici = true;
        // Collects the path of each operation that the administrator's system reports, so a test
        // can show which folders the copy never touched.
        yonetici.oncesinde = [this](std::string_view, std::string_view yol) { kopyaninYollari.emplace_back(yol); };
        // Stands in for the elevated process: a second installer runs to its end on the
        // administrator's system inside the elevation call, and its exit code returns as the
        // unsigned value the first process expects.
        os.yukseltilmisKopya = [this](const std::vector<std::string>& argumanlar) {
            kopyaArgumanlari = argumanlar;
            Kurulum kopya(yonetici, ayar, payload);
            return YukseltmeSonucu{YukseltmeSonucu::Durum::bitti, static_cast<uint32_t>(kopya.kur(argumanlar))};
        };
    }
    // The copy logs to the administrator's temporary folder, so its lines are read from there and
    // not from the user's log.
    std::vector<std::string> kopyaLogu() const {
        return logDosyasiSatirlari(yonetici,
                                   "C:\\Users\\yonetici\\AppData\\Local\\Temp\\vornik-kurulum-Vornik_Rudir.log");
    }
    const std::string vero = "C:\\PF\\Vero Software\\Alphacam\\StartUp";
    SahteSistem yonetici;
    std::vector<std::string> kopyaArgumanlari, kopyaninYollari;
};

// The user's registry can point to a Startup folder that the administrator's logon does not know.
// The copy must then install nothing, not even into the Vero folder it did find, and must name the
// missing one without trying to open it.
TEST_F(BaskaOturum, EksikKlasorlerBildirilirHicbiriAcilmaz) {
    const std::string sonu =
        "\n\nKurulumu, ayarlarında bu klasörler olan yönetici olarak çalıştırın ya da dağıtım aracıyla kurun (bağlı ağ "
        "sürücüleri yöneticiye görünmez).";
    struct Durum {
        const char* ne;
        // Set only in the user's registry, never in the administrator's; that difference is what
        // makes the copy miss the folder. Empty means both logons discover the same folders.
        std::u16string kullaniciLicom;  // the user's HKCU LICOMDIR, which exists in the user's logon
        std::string eksikGorunumu;      // how the copy names it: quoted, control characters escaped
    } durumlar[] = {
        {"aynı görünüm", u"", ""},
        {"omuz üstü yükseltme: kullanıcının HKCU'su", u"D:\\Kullanici\\ALPHACAM",
         "\"D:\\\\Kullanici\\\\ALPHACAM\\\\LICOMDIR\\\\VBMacros\\\\Startup\""},
        {"bağlı ağ sürücüsü", u"L:\\Paylasim\\ALPHACAM",
         "\"L:\\\\Paylasim\\\\ALPHACAM\\\\LICOMDIR\\\\VBMacros\\\\Startup\""},
        {"paylaşım yolu", u"\\\\sunucu\\pay\\ALPHACAM",
         "\"\\\\\\\\sunucu\\\\pay\\\\ALPHACAM\\\\LICOMDIR\\\\VBMacros\\\\Startup\""},
        {"denetim karakterleri", u"D:\\A\x1b[2J\u202e\\B",
         "\"D:\\\\A\\x1b[2J\\u202e\\\\B\\\\LICOMDIR\\\\VBMacros\\\\Startup\""},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        // Both systems outlive the loop's rows, so the registry, boxes, installed files, copy's
        // log and recorded paths are all reset; otherwise an earlier row's installation or message
        // could satisfy this one's checks.
        os.kayit.clear();
        os.kutular.clear();
        yonetici.kutular.clear();
        yonetici.agacKaldir(vero + "\\Vornik Rudir");
        yonetici.agacKaldir("C:\\Users\\yonetici\\AppData\\Local\\Temp\\vornik-kurulum-Vornik_Rudir.log");
        kopyaninYollari.clear();
        std::string kullaniciStartup;
        if (!d.kullaniciLicom.empty()) {
            os.kayitMetniKoy(KayitKoku::kullanici, "Software\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR", d.kullaniciLicom);
            // Discovery adds the fixed subfolders to the registry value: D:\Kullanici\ALPHACAM
            // leads to D:\Kullanici\ALPHACAM\LICOMDIR\VBMacros\Startup.
            kullaniciStartup = utf8e(d.kullaniciLicom) + "\\LICOMDIR\\VBMacros\\Startup";
            os.klasorEkle(kullaniciStartup);
        }
        const int cikis = calistir();
        // The order counts in the comparison: the folder found through LICOMDIR comes before the
        // Vero one. It is listed although the user can write to it.
        std::vector<std::string> istenen{"/yukselt"};
        if (!kullaniciStartup.empty()) istenen.push_back("/hedef=" + kullaniciStartup);
        istenen.push_back("/hedef=" + vero);
        EXPECT_EQ(kopyaArgumanlari, istenen);
        // The copy installs what its own discovery gives, or nothing when it misses one.
        const bool eksik = !d.eksikGorunumu.empty();
        EXPECT_EQ(cikis, eksik ? 1 : 0);
        EXPECT_EQ(yonetici.varMi(vero + "\\Vornik Rudir\\Vornik Rudir.arb"), !eksik);
        const std::vector<std::string> log = kopyaLogu();
        EXPECT_EQ(std::count(log.begin(), log.end(), "YÜKSELTİLMİŞ KOPYA BULAMADI: " + d.eksikGorunumu), eksik ? 1 : 0);
        if (eksik) {
            ASSERT_EQ(yonetici.kutular.size(), 1u);
            EXPECT_EQ(yonetici.kutular[0].metin,
                      "Yönetici olarak çalışan kopya şu Startup klasörlerini bulamadı:\n" + d.eksikGorunumu + sonu);
            EXPECT_EQ(yonetici.kutular[0].metin.find('\x1b'), std::string::npos);
            EXPECT_EQ(log.back(), "çıkış kodu: 1");
        }
        // Never opened, examined or resolved in the administrator's logon.
        for (const std::string& y : kopyaninYollari) {
            EXPECT_TRUE(kullaniciStartup.empty() || !adlarAyniMi(y, kullaniciStartup)) << y;
            // Also catches a parent folder or the drive itself, which the comparison with the full
            // path above would let through.
            EXPECT_FALSE(y.starts_with("\\\\") || y.starts_with("L:") || y.starts_with("D:")) << y;
        }
        EXPECT_TRUE(os.kutular.empty());  // the first process shows nothing further
    }
}

// The argument differs from the discovered path in its slashes, its case, a "." step and a
// trailing backslash. Compared as plain text it would count as missing, and the copy would refuse
// to install.
TEST_F(BaskaOturum, AyniKlasorYazimFarkiylaBulunmusSayilir) {
    // The list as the first process spelt it, compared with the copy's own
    // discovery as cleaned paths without regard to case.
    yonetici.kutular.clear();
    Kurulum kopya(yonetici, ayar, payload);
    const std::vector<std::string> argumanlar{"/yukselt", "/hedef=c:/pf/VERO SOFTWARE/alphacam/./StartUp\\"};
    EXPECT_EQ(kopya.kur(argumanlar), 0);
    EXPECT_TRUE(yonetici.kutular.size() == 1 && yonetici.kutular[0].stil == 0x40u);
    EXPECT_TRUE(yonetici.varMi(vero + "\\Vornik Rudir\\Vornik Rudir.arb"));
}

// A list over either limit is refused as a whole, not cut short, because a dropped entry would be
// a folder nobody reports as missing.
TEST_F(BaskaOturum, SiniriAsanListeReddedilir) {
    const std::string uzun(istenenHedefUzunlukSiniri + 1, 'x');
    std::vector<std::string> cok{"/yukselt"};
    // The loop includes its upper bound, so the list is exactly one entry too long. Every entry is
    // a folder the copy can find, which leaves the count as the reason for the refusal.
    for (size_t i = 0; i <= istenenHedefSiniri; ++i) cok.push_back("/hedef=" + vero);
    for (const std::vector<std::string>& argumanlar :
         {cok, std::vector<std::string>{"/yukselt", "/hedef=" + vero, "/hedef=" + uzun}}) {
        yonetici.kutular.clear();
        yonetici.agacKaldir("C:\\Users\\yonetici\\AppData\\Local\\Temp\\vornik-kurulum-Vornik_Rudir.log");
        Kurulum kopya(yonetici, ayar, payload);
        EXPECT_EQ(kopya.kur(argumanlar), 1);
        EXPECT_FALSE(yonetici.varMi(vero + "\\Vornik Rudir"));
        const std::string sinir = "\"(liste sınırı aşıyor)\"";
        const std::vector<std::string> log = kopyaLogu();
        // One line with a fixed text replaces the names, so an oversized list cannot fill the log
        // or the box.
        EXPECT_EQ(std::count(log.begin(), log.end(), "YÜKSELTİLMİŞ KOPYA BULAMADI: " + sinir), 1);
        ASSERT_EQ(yonetici.kutular.size(), 1u);
        EXPECT_TRUE(
            yonetici.kutular[0].metin.starts_with("Yönetici olarak çalışan kopya şu Startup klasörlerini "
                                                  "bulamadı:\n" +
                                                  sinir + "\n\n"));
    }
}

}  // namespace
}  // namespace vornik
