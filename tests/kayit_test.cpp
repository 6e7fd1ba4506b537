// The Apps & Features entry and the kept uninstaller: written by the run's rights,
// replaced by an update, kept by a failure, removed by /kaldir, and the kept copy
// removed through a temporary copy when it is the program running.
#include "kurulum_ortami.h"

namespace vornik {
namespace {

const std::string kullaniciKopyasi = std::string(kullaniciKaldiricisi) + "\\kaldir.exe";
const std::string makineKopyasi = std::string(makineKaldiricisi) + "\\kaldir.exe";

// An entry and its copy as an earlier release left them.
void eskiKayit(SahteSistem& m, KayitKoku kok, const std::string& kopya) {
    m.dosyaEkle(kopya, "MZ 1.3.0");
    const std::pair<const char*, std::string> degerler[] = {
        {"DisplayVersion", "1.3.0"}, {"UninstallString", "\"" + kopya + "\" /kaldir"}, {"Eski", "kalır mı"}};
    for (const auto& [ad, metin] : degerler) {
        m.kayitMetniKoy(kok, "gecici", utf16ya(metin));
        m.kayit[{kok, kaldirmaAnahtari, ad}] = m.kayit[{kok, "gecici", ""}];
        m.kayit.erase({kok, "gecici", ""});
    }
}

std::string deger(const SahteSistem& m, KayitKoku kok, const char* ad) {
    return m.kayitMetni(kok, kaldirmaAnahtari, ad);
}

class Kayit : public KurulumOrtami {
protected:
    Kayit() {
        startup = hexagonKur();
        os.surecler.push_back({"explorer.exe"});
    }
    std::string deger(KayitKoku kok, const char* ad) const { return vornik::deger(os, kok, ad); }
    void eskiKayit(KayitKoku kok, const std::string& kopya) { vornik::eskiKayit(os, kok, kopya); }
    // A machine with the same Hexagon installation, for a case of a table.
    SahteSistem baskaMakine() const {
        SahteSistem m;
        hexagonMakinesi(m);
        m.klasorEkle(startup);
        return m;
    }
    std::string startup;
};

TEST_F(Kayit, KullaniciKurulumuDegerleriyle) {
    EXPECT_EQ(calistir({"/S"}), 0);
    const std::string d = startup + "\\Vornik Rudir";
    // The bytes installed (3 + 9 + 2, the placeholder is not) and the copy's, in KB rounded up.
    const std::string boyut = std::to_string((14 + os.programBaytlari.size() + 1023) / 1024);
    const std::pair<const char*, std::string> beklenen[] = {
        {"DisplayName", "Vornik Rudir"},
        {"DisplayVersion", "1.4.0"},
        {"Publisher", "Orvant"},
        {"DisplayIcon", kullaniciKopyasi},
        {"InstallDate", "20261215"},
        {"EstimatedSize", boyut},
        {"NoModify", "1"},
        {"NoRepair", "1"},
        {"UninstallString", "\"" + kullaniciKopyasi + "\" /kaldir"},
        {"QuietUninstallString", "\"" + kullaniciKopyasi + "\" /kaldir /sessiz"},
        {"InstallLocation", d},
        {"DagitimKlasorleri", d},
    };
    for (const auto& [ad, metin] : beklenen) EXPECT_EQ(deger(KayitKoku::kullanici, ad), metin) << ad;
    EXPECT_EQ(os.kayit.at({KayitKoku::kullanici, kaldirmaAnahtari, "NoModify"}).tur, REG_DWORD_TURU);
    EXPECT_EQ(os.kayit.at({KayitKoku::kullanici, kaldirmaAnahtari, "DagitimKlasorleri"}).tur, REG_MULTI_SZ_TURU);
    EXPECT_EQ(os.icerik(kullaniciKopyasi), os.programBaytlari);
    EXPECT_EQ(deger(KayitKoku::makine, "DisplayName"), "(yok)");
    EXPECT_FALSE(os.varMi(makineKaldiricisi));
    EXPECT_TRUE(logdaVar("uygulama kaydı: HKCU\\" + std::string(kaldirmaAnahtari) + " (kaldırıcı: " +
                         kullaniciKopyasi + ")"));
    // A run again with the same program writes no copy.
    os.degisiklikler.clear();
    EXPECT_EQ(calistir({"/S"}), 0);
    for (const std::string& c : os.degisiklikler) EXPECT_FALSE(kaldiriciYolundaMi(c.substr(c.find(' ') + 1))) << c;
}

// Per machine with administrator rights; the user's own entry and copy go, but
// not in the elevated copy, which may run as another administrator.
TEST_F(Kayit, MakineKurulumuKullanicininKaydiniKaldirir) {
    for (bool yukseltilmis : {false, true}) {
        SCOPED_TRACE(yukseltilmis ? "elevated copy" : "run as administrator");
        SahteSistem m = baskaMakine();
        m.yonetici = true;
        vornik::eskiKayit(m, KayitKoku::kullanici, kullaniciKopyasi);
        Kurulum k(m, ayar, payload);
        EXPECT_EQ(k.kur(yukseltilmis ? std::vector<std::string>{"/yukselt"} : std::vector<std::string>{"/S"}), 0);
        EXPECT_EQ(vornik::deger(m, KayitKoku::makine, "DisplayVersion"), "1.4.0");
        EXPECT_EQ(m.icerik(makineKopyasi), m.programBaytlari);
        EXPECT_EQ(vornik::deger(m, KayitKoku::kullanici, "DisplayVersion"), yukseltilmis ? "1.3.0" : "(yok)");
        EXPECT_EQ(m.varMi(kullaniciKopyasi), yukseltilmis);
        EXPECT_EQ(m.varMi(kullaniciKaldiricisi), yukseltilmis);
    }
}

TEST_F(Kayit, GuncellemeTekKaydiYeniler) {
    eskiKayit(KayitKoku::kullanici, kullaniciKopyasi);
    EXPECT_EQ(calistir({"/S"}), 0);
    EXPECT_EQ(deger(KayitKoku::kullanici, "DisplayVersion"), "1.4.0");
    EXPECT_EQ(os.icerik(kullaniciKopyasi), os.programBaytlari);
    EXPECT_EQ(os.kayitAnahtarlari(), (std::vector<std::string>{"HKCU\\" + std::string(kaldirmaAnahtari),
                                                               "HKLM\\SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR"}));
    // Nothing staged is left beside the copy.
    for (const std::string& y : os.tumYollar()) {
        if (y.starts_with(kullaniciKaldiricisi)) {
            EXPECT_FALSE(geciciDosyaMi(sonEleman(y))) << y;
        }
    }
}

// A failed or cancelled run leaves the earlier entry and copy as they were; a
// run that installed into some targets writes it and says which failed.
TEST_F(Kayit, BasarisizKurulumEskiKaydiBirakir) {
    struct Durum {
        const char* ne;
        std::function<void(SahteSistem&)> hazirla;
    } durumlar[] = {
        {"Alphacam running", [](SahteSistem& m) { m.surecler = {{"Acam.exe"}}; }},
        {"the disk full",
         [&](SahteSistem& m) {
             m.ariza = [&](std::string_view islem, std::string_view yol) {
                 return islem == "write" && yol.starts_with(startup + "\\Vornik Rudir\\") ? "There is not enough space on the disk." : "";
             };
         }},
        {"staging the copy fails",
         [](SahteSistem& m) {
             m.ariza = [](std::string_view islem, std::string_view yol) {
                 return islem == "write" && kaldiriciYolundaMi(yol) ? "There is not enough space on the disk." : "";
             };
         }},
        {"the entry cannot be written",
         [](SahteSistem& m) {
             m.ariza = [](std::string_view islem, std::string_view) { return islem == "regset" ? "Access is denied." : ""; };
         }},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        SahteSistem m = baskaMakine();
        vornik::eskiKayit(m, KayitKoku::kullanici, kullaniciKopyasi);
        d.hazirla(m);
        Kurulum k(m, ayar, payload);
        EXPECT_EQ(k.kur(std::vector<std::string>{"/S"}), 1);
        EXPECT_EQ(vornik::deger(m, KayitKoku::kullanici, "DisplayVersion"), "1.3.0");
        EXPECT_EQ(vornik::deger(m, KayitKoku::kullanici, "Eski"), "kalır mı");
        // The copy is the earlier one, or the new one whole.
        EXPECT_TRUE(m.icerik(kullaniciKopyasi) == "MZ 1.3.0" || m.icerik(kullaniciKopyasi) == m.programBaytlari);
    }
}

TEST_F(Kayit, KismiKurulumKaydiYazarEksikleriSoyler) {
    os.ortam["ProgramFiles"] = "C:\\PF";
    const std::string vero = "C:\\PF\\Vero Software\\Alphacam 2019\\StartUp";
    const std::string iyi = "C:\\PF\\Vero Software\\Alphacam 2020\\StartUp";
    os.klasorEkle(vero);
    os.klasorEkle(iyi);
    os.ariza = [&](std::string_view islem, std::string_view yol) {
        return islem == "write" && yol.starts_with(vero + "\\Vornik Rudir\\") ? "There is not enough space on the disk." : "";
    };
    os.yonetici = true;
    EXPECT_EQ(calistir({"/S"}), 1);
    EXPECT_EQ(deger(KayitKoku::makine, "DagitimKlasorleri"), iyi + "\\Vornik Rudir");
    EXPECT_TRUE(logdaVar("uygulama kaydı, kurulamayan hedefler olmadan yazıldı: [" + vero + "\\Vornik Rudir]"));
}

// An entry per machine needs administrator rights to change: a run without them
// asks for them (or, silent, ends with 2), and once the elevated copy has
// succeeded, removes the user's own entry.
TEST_F(Kayit, MakineKaydiYonetimHakkiIster) {
    eskiKayit(KayitKoku::makine, makineKopyasi);
    eskiKayit(KayitKoku::kullanici, kullaniciKopyasi);
    EXPECT_EQ(calistir({"/S"}), 2);
    EXPECT_TRUE(logdaVar("yazma izni YOK: HKLM\\" + std::string(kaldirmaAnahtari)));
    EXPECT_EQ(deger(KayitKoku::kullanici, "DisplayVersion"), "1.3.0");

    for (uint32_t kod : {1u, 0u}) {
        SCOPED_TRACE(kod);
        os.yukseltme = {YukseltmeSonucu::Durum::bitti, kod};
        Kurulum k(os, ayar, payload);
        EXPECT_EQ(k.kur({}), static_cast<int>(kod));
        EXPECT_EQ(os.yukseltmeCagrilari.back(), os.program.deger + " /yukselt \"/hedef=" + startup + "\"");
        EXPECT_EQ(deger(KayitKoku::kullanici, "DisplayVersion"), kod == 0 ? "(yok)" : "1.3.0");
        EXPECT_EQ(os.varMi(kullaniciKopyasi), kod != 0);
    }
}

class KayitKaldirma : public Kayit {
protected:
    KayitKaldirma() {
        const std::string d = startup + "\\Vornik Rudir";
        os.dosyaEkle(d + "\\Vornik Rudir.arb", "ARB");
    }
};

TEST_F(KayitKaldirma, BaskaYerdenKaldirmaKaydiVeKopyayiSiler) {
    eskiKayit(KayitKoku::kullanici, kullaniciKopyasi);
    os.dosyaEkle(std::string(kullaniciKaldiricisi) + "\\.~vornik-kaldir-1-1.tmp", "önceki kaldırmanın");
    EXPECT_EQ(calistir({"/kaldir", "/S"}), 0);
    EXPECT_FALSE(os.varMi(startup + "\\Vornik Rudir"));
    EXPECT_EQ(deger(KayitKoku::kullanici, "UninstallString"), "(yok)");
    EXPECT_EQ(deger(KayitKoku::kullanici, "Eski"), "(yok)");
    EXPECT_FALSE(os.varMi(kullaniciKaldiricisi));
    EXPECT_TRUE(os.klasorMu("C:\\Users\\kullanici\\AppData\\Local\\Programs"));
    const std::vector<std::string> log = logSatirlari();
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"uygulama kaydı kaldırıldı: HKCU\\" + std::string(kaldirmaAnahtari),
                                        "kaldırıcı kaldırıldı: " + kullaniciKopyasi, "MESAJ: Vornik Rudir kaldırıldı."}));
    EXPECT_TRUE(os.baslatilanlar.empty());
}

// Alphacam removed before the add-in: the entry still goes.
TEST_F(KayitKaldirma, AlphacamYokkenKayitGider) {
    os.kayit.erase({KayitKoku::makine, kayitAnahtari, ""});
    eskiKayit(KayitKoku::kullanici, kullaniciKopyasi);
    EXPECT_EQ(calistir({"/kaldir", "/S"}), 0);
    EXPECT_EQ(deger(KayitKoku::kullanici, "UninstallString"), "(yok)");
    EXPECT_FALSE(os.varMi(kullaniciKopyasi));
    EXPECT_TRUE(logdaVar("MESAJ: Vornik Rudir kaldırıldı."));
}

// A failure keeps the entry, so that the user can try again.
TEST_F(KayitKaldirma, HataKaydiBirakir) {
    eskiKayit(KayitKoku::kullanici, kullaniciKopyasi);
    os.ariza = [](std::string_view islem, std::string_view yol) {
        return islem == "remove" && yol.ends_with("\\Vornik Rudir.arb") ? "Access is denied." : "";
    };
    EXPECT_EQ(calistir({"/kaldir", "/S"}), 1);
    EXPECT_EQ(deger(KayitKoku::kullanici, "DisplayVersion"), "1.3.0");
    EXPECT_EQ(os.icerik(kullaniciKopyasi), "MZ 1.3.0");
}

// Run from the kept copy: a temporary copy of it is written and started, which
// removes the copy once this run has ended. Per machine it lies in the copy's
// folder, where only administrators write; per user in the temporary folder.
TEST_F(KayitKaldirma, KopyaninKendisiGeciciKopyayaBirakir) {
    struct Durum {
        KayitKoku kapsam;
        std::string kopya, geciciKlasor, anahtar;
    } durumlar[] = {
        {KayitKoku::kullanici, kullaniciKopyasi, "C:\\Users\\kullanici\\AppData\\Local\\Temp",
         "/kopyayiSil=kullanici"},
        {KayitKoku::makine, makineKopyasi, makineKaldiricisi, "/kopyayiSil=makine"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.anahtar);
        SahteSistem m = baskaMakine();
        m.dosyaEkle(startup + "\\Vornik Rudir\\Vornik Rudir.arb", "ARB");
        m.yonetici = d.kapsam == KayitKoku::makine;
        vornik::eskiKayit(m, d.kapsam, d.kopya);
        m.dosyaEkle(d.kopya, m.programBaytlari);
        m.program.deger = d.kopya;
        Kurulum k(m, ayar, payload);
        EXPECT_EQ(k.kur(std::vector<std::string>{"/kaldir"}), 0);
        EXPECT_FALSE(m.varMi(startup + "\\Vornik Rudir"));
        EXPECT_EQ(vornik::deger(m, d.kapsam, "UninstallString"), "(yok)");
        EXPECT_EQ(m.icerik(d.kopya), m.programBaytlari);  // still running: the temporary copy removes it
        ASSERT_EQ(m.baslatilanlar.size(), 1u);
        const std::string gecici = m.baslatilanlar[0].substr(0, m.baslatilanlar[0].find(" /"));
        EXPECT_EQ(ustKlasor(gecici), d.geciciKlasor);
        EXPECT_TRUE(geciciDosyaMi(sonEleman(gecici))) << gecici;
        EXPECT_EQ(m.baslatilanlar[0].substr(gecici.size() + 1), d.anahtar);
        EXPECT_EQ(m.icerik(gecici), m.programBaytlari);
    }
}

// The temporary copy is started before the entry goes, and the entry goes only
// once it runs: a copy that a policy blocks (AppLocker, App Control, an
// attack-surface rule) leaves the entry and the kept copy, to retry from.
TEST_F(KayitKaldirma, GeciciKopyaEngellenirseKayitKalir) {
    for (const bool engelli : {false, true}) {
        SCOPED_TRACE(engelli ? "blocked" : "started");
        for (const KayitKoku kapsam : {KayitKoku::makine, KayitKoku::kullanici}) {
            const std::string& kopya = kapsam == KayitKoku::makine ? makineKopyasi : kullaniciKopyasi;
            SahteSistem m = baskaMakine();
            m.dosyaEkle(startup + "\\Vornik Rudir\\Vornik Rudir.arb", "ARB");
            m.yonetici = kapsam == KayitKoku::makine;
            vornik::eskiKayit(m, kapsam, kopya);
            m.dosyaEkle(kopya, m.programBaytlari);
            m.program.deger = kopya;
            bool kayitBaslatmadanSilindi = false;
            m.ariza = [&](std::string_view islem, std::string_view) {
                if (islem == "regdelete" && m.baslatilanlar.empty()) kayitBaslatmadanSilindi = true;
                return std::string(engelli && islem == "exec"
                                       ? "This program is blocked by group policy. For more information, contact "
                                         "your system administrator."
                                       : "");
            };
            Kurulum k(m, ayar, payload);
            EXPECT_EQ(k.kur(std::vector<std::string>{"/kaldir", "/S"}), engelli ? 1 : 0);
            EXPECT_FALSE(kayitBaslatmadanSilindi);
            EXPECT_EQ(vornik::deger(m, kapsam, "DisplayVersion"), engelli ? "1.3.0" : "(yok)");
            EXPECT_EQ(m.icerik(kopya), m.programBaytlari);
            EXPECT_EQ(m.baslatilanlar.size(), engelli ? 0u : 1u);
            // No temporary copy left beside anything when it could not start.
            for (const std::string& y : m.tumYollar()) {
                EXPECT_TRUE(!engelli || y.find(".~vornik-kaldir-") == std::string::npos) << y;
            }
            const std::vector<std::string> log = logDosyasiSatirlari(m, logYolu);
            if (engelli) {
                EXPECT_NE(std::ranges::find_if(log, [](const std::string& s) {
                              return s.starts_with("UYGULAMA KAYDI HATASI: exec ") &&
                                     s.ends_with(": This program is blocked by group policy. For more information, "
                                                 "contact your system administrator.");
                          }),
                          log.end());
            }
        }
    }
}

// Every way out of a temporary copy per machine has its own file removed at the
// next restart: it lies where only administrators write, and nothing else
// would remove it once an entry stands again (the copy found the lock held by a
// reinstallation, or that one done). Per user nothing is put on Windows' list:
// the next per-user run removes the copies that have ended from the temporary
// folder, and any run per machine those in the uninstaller's folder, an entry
// there or not; one still running stays.
TEST_F(Kayit, GeciciKopyaHerCikistaKendiniSildirir) {
    const std::string gecici = std::string(makineKaldiricisi) + "\\.~vornik-kaldir-5-1.tmp";
    const std::string klasorSilinir = "\\??\\" + gecici + "||\\??\\" + std::string(makineKaldiricisi);
    struct Durum {
        const char* ne;
        KilitSonucu kilit;
        bool kayitYeniden;  // an installation came in between
        const char* silmeHatasi;  // of the kept copy, every time
        int kod;
        std::string liste;  // Windows' list of removals at the next restart
    } durumlar[] = {
        {"removed", KilitSonucu::alindi, false, "", 0, klasorSilinir},
        {"lock held", KilitSonucu::dolu, false, "", 1618, "\\??\\" + gecici},
        {"installed again", KilitSonucu::alindi, true, "", 0, "\\??\\" + gecici},
        {"the kept copy cannot go", KilitSonucu::alindi, false, "Access is denied.", 1, "\\??\\" + gecici},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        SahteSistem m = baskaMakine();
        m.yonetici = true;
        m.dosyaEkle(makineKopyasi, m.programBaytlari);
        if (d.kayitYeniden) vornik::eskiKayit(m, KayitKoku::makine, makineKopyasi);
        m.dosyaEkle(gecici, m.programBaytlari);
        m.program.deger = gecici;
        m.kilitCevaplari = {d.kilit};
        m.ariza = [&](std::string_view islem, std::string_view yol) {
            return std::string(islem == "remove" && yol.ends_with("\\kaldir.exe") ? d.silmeHatasi : "");
        };
        Kurulum k(m, ayar, payload);
        EXPECT_EQ(k.kur(std::vector<std::string>{"/kopyayiSil=makine"}), d.kod);
        EXPECT_EQ(m.kayitMetni(KayitKoku::makine, bekleyenSilmeAnahtari, bekleyenSilmeDegeri), d.liste);
        const std::vector<std::string> log = logDosyasiSatirlari(m, logYolu);
        EXPECT_EQ(std::ranges::count(log, "yeniden başlatmada silinecek: " + gecici), 1);
        m.yenidenBaslat();
        EXPECT_FALSE(m.varMi(gecici));
        EXPECT_EQ(m.varMi(makineKopyasi), d.kod != 0 || d.kayitYeniden);
    }

    // Ended copies of earlier removals, an entry standing: an installation per
    // machine removes those in the uninstaller's folder, one per user those in
    // the temporary folder, and a removal those of its scope before it writes
    // its own. A copy still running (its file cannot be removed) stays, and so
    // do others' files.
    for (const KayitKoku kapsam : {KayitKoku::makine, KayitKoku::kullanici}) {
        for (const bool kaldirma : {false, true}) {
            SCOPED_TRACE(bicimle("%s %s", {kapsam == KayitKoku::makine ? "makine" : "kullanici",
                                           kaldirma ? "/kaldir" : "kurulum"}));
            const std::string kopya = kapsam == KayitKoku::makine ? makineKopyasi : kullaniciKopyasi;
            const std::string yer =
                kapsam == KayitKoku::makine ? makineKaldiricisi : "C:\\Users\\kullanici\\AppData\\Local\\Temp";
            SahteSistem m = baskaMakine();
            m.yonetici = kapsam == KayitKoku::makine;
            vornik::eskiKayit(m, kapsam, kopya);
            if (kaldirma) {
                m.dosyaEkle(kopya, m.programBaytlari);
                m.program.deger = kopya;
            }
            const std::string biten = yer + "\\.~vornik-kaldir-1-1.tmp", calisan = yer + "\\.~vornik-kaldir-2-1.tmp";
            const std::string baskasi = yer + "\\.~vornik-yeni-başkasının.tmp";
            for (const std::string& y : {biten, calisan}) m.dosyaEkle(y, m.programBaytlari);
            m.dosyaEkle(baskasi, "başka bir programın");
            m.ariza = [&](std::string_view islem, std::string_view yol) {
                return std::string(islem == "remove" && yol.ends_with(sonEleman(calisan)) ? "Access is denied." : "");
            };
            Kurulum k(m, ayar, payload);
            EXPECT_EQ(k.kur(kaldirma ? std::vector<std::string>{"/kaldir", "/S"} : std::vector<std::string>{"/S"}), 0);
            EXPECT_FALSE(m.varMi(biten));
            EXPECT_TRUE(m.varMi(calisan));
            // In the uninstaller's folder every temporary file is the installer's own.
            EXPECT_EQ(m.varMi(baskasi), kapsam == KayitKoku::kullanici);
            EXPECT_EQ(m.baslatilanlar.size(), kaldirma ? 1u : 0u);
        }
    }
}

// The temporary copy: waits for the lock of the run that started it, removes
// the kept copy (asking again while that run's file is still mapped), and per
// machine has itself and the folder removed at the next restart.
TEST_F(Kayit, GeciciKopyaKaldiriciyiSiler) {
    os.yonetici = true;
    os.dosyaEkle(makineKopyasi, os.programBaytlari);
    const std::string gecici = std::string(makineKaldiricisi) + "\\.~vornik-kaldir-5-1.tmp";
    os.dosyaEkle(gecici, os.programBaytlari);
    os.program.deger = gecici;
    int silmeler = 0;
    os.ariza = [&](std::string_view islem, std::string_view yol) {
        return islem == "remove" && yol.ends_with("\\kaldir.exe") && ++silmeler <= 3 ? "Access is denied." : "";
    };
    // Another program's renames stay on the list.
    os.yenidenBaslatmadaSil("C:\\Baska\\x.dll");
    EXPECT_EQ(calistir({"/kopyayiSil=makine"}), 0);
    EXPECT_EQ(os.kilitIstekleri, (std::vector<std::string>{"vornik-kurulum-Vornik_Rudir 30000"}));
    EXPECT_EQ(os.beklemeler, 3);
    EXPECT_FALSE(os.varMi(makineKopyasi));
    EXPECT_EQ(os.kayitMetni(KayitKoku::makine, bekleyenSilmeAnahtari, bekleyenSilmeDegeri),
              "\\??\\C:\\Baska\\x.dll||\\??\\" + gecici + "||\\??\\" + std::string(makineKaldiricisi));
    EXPECT_TRUE(os.kutular.empty());

    // A reinstallation before the restart removes the temporary copy now (it has
    // done its work) and leaves Windows' list as it is, never rewritten: at the
    // restart the folder's removal fails, as the new copy is in it.
    const std::string liste = os.kayitMetni(KayitKoku::makine, bekleyenSilmeAnahtari, bekleyenSilmeDegeri);
    os.ariza = nullptr;
    os.program.deger = "C:\\indirilen\\VornikRudir-Kurulum.exe";
    os.degisiklikler.clear();
    Kurulum yeniden(os, ayar, payload);
    EXPECT_EQ(yeniden.kur(std::vector<std::string>{"/S"}), 0);
    EXPECT_EQ(os.kayitMetni(KayitKoku::makine, bekleyenSilmeAnahtari, bekleyenSilmeDegeri), liste);
    for (const std::string& c : os.degisiklikler) EXPECT_FALSE(c.starts_with("regset HKLM\\SYSTEM")) << c;
    EXPECT_FALSE(os.varMi(gecici));
    EXPECT_EQ(os.icerik(makineKopyasi), os.programBaytlari);
    os.yenidenBaslat();
    EXPECT_EQ(os.icerik(makineKopyasi), os.programBaytlari);
    EXPECT_EQ(deger(KayitKoku::makine, "DisplayIcon"), makineKopyasi);
}

// The temporary copy waits without a limit for the runs handed to it (the
// removal whose last box a user may read for minutes, and in an elevated
// removal also the run that asked for the elevation), then takes the lock
// within the usual limit. Without them the lock's limit ends the wait.
TEST_F(Kayit, GeciciKopyaBaslatanlariBekler) {
    struct Durum {
        const char* ne;
        std::vector<std::string> ekler;
        size_t verilen;  // handles the copy takes from its command line
        bool beklemeBasarisiz;
        int kod;
        std::vector<uint64_t> beklenenler;
    } durumlar[] = {
        {"the removal handed", {"/bekle=40"}, 1, false, 0, {40}},
        {"the elevated removal and the run that started it", {"/bekle=44", "/bekle=40"}, 2, false, 0, {44, 40}},
        {"nothing handed", {}, 0, false, 1618, {}},
        {"a value that is no handle", {"/bekle=x40", "/bekle=", "/bekle=0"}, 0, false, 1618, {}},
        {"the wait fails", {"/bekle=40"}, 1, true, 1618, {}},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        SahteSistem m = baskaMakine();
        m.dosyaEkle(kullaniciKopyasi, m.programBaytlari);
        m.program.deger = "C:\\Users\\kullanici\\AppData\\Local\\Temp\\.~vornik-kaldir-5-1.tmp";
        m.kutudaBekleyenKilitSahibi = 40;
        if (d.beklemeBasarisiz) {
            m.ariza = [](std::string_view islem, std::string_view) { return islem == "wait" ? "The handle is invalid." : ""; };
        }
        std::vector<std::string> argumanlar{"/kopyayiSil=kullanici"};
        argumanlar.insert(argumanlar.end(), d.ekler.begin(), d.ekler.end());
        Kurulum k(m, ayar, payload);
        EXPECT_EQ(k.kur(argumanlar), d.kod);
        EXPECT_EQ(m.beklenenSurecler, d.beklenenler);
        EXPECT_EQ(m.kilitIstekleri, (std::vector<std::string>{"vornik-kurulum-Vornik_Rudir 30000"}));
        EXPECT_EQ(m.varMi(kullaniciKopyasi), d.kod != 0);
        const std::vector<std::string> log = logDosyasiSatirlari(m, logYolu);
        EXPECT_EQ(std::ranges::count(log, bicimle("kaldırıcıyı başlatan çalışmaların bitmesi bekleniyor (%d)",
                                                  {d.verilen})),
                  d.verilen ? 1 : 0);
        if (d.beklemeBasarisiz) {
            EXPECT_EQ(std::ranges::count(log, "UYARI: wait /bekle: The handle is invalid."), 1);
        }
    }
}

TEST_F(Kayit, GeciciKopyaDurumlari) {
    struct Durum {
        const char* ne;
        KilitSonucu kilit;
        bool kayitYeniden;  // an installation came in between
        int kod;
        bool kopyaKalir;
    } durumlar[] = {
        {"per user", KilitSonucu::alindi, false, 0, false},
        {"lock abandoned", KilitSonucu::terkedilmis, false, 0, false},
        {"lock held", KilitSonucu::dolu, false, 1618, true},
        {"installed again", KilitSonucu::alindi, true, 0, true},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        SahteSistem m = baskaMakine();
        m.dosyaEkle(kullaniciKopyasi, m.programBaytlari);
        if (d.kayitYeniden) vornik::eskiKayit(m, KayitKoku::kullanici, kullaniciKopyasi);
        m.kilitCevaplari = {d.kilit};
        m.program.deger = "C:\\Users\\kullanici\\AppData\\Local\\Temp\\.~vornik-kaldir-5-1.tmp";
        Kurulum k(m, ayar, payload);
        EXPECT_EQ(k.kur(std::vector<std::string>{"/kopyayiSil=kullanici"}), d.kod);
        EXPECT_EQ(m.varMi(kullaniciKopyasi), d.kopyaKalir);
        EXPECT_EQ(m.varMi(kullaniciKaldiricisi), d.kopyaKalir);
        EXPECT_EQ(m.kayitMetni(KayitKoku::makine, bekleyenSilmeAnahtari, bekleyenSilmeDegeri), "(yok)");
    }
}

}  // namespace
}  // namespace vornik

namespace vornik {
namespace {

// Run by the MSI package, which owns the product's entry and program: no entry or
// copy of its own, and a standalone installation's entry, copy and pending
// removals go. A standalone run where the package is installed adds no entry.
TEST_F(Kayit, MsiKaydiSahiplenir) {
    const std::string kod(sevkAyarlari.msiYukseltmeKodu);
    os.yonetici = true;
    eskiKayit(KayitKoku::makine, makineKopyasi);
    os.yenidenBaslatmadaSil(std::string(makineKaldiricisi) + "\\.~vornik-kaldir-5-1.tmp");
    os.yenidenBaslatmadaSil("C:\\Baska\\x.dll");
    os.yenidenBaslatmadaSil(makineKaldiricisi);
    const std::string liste = os.kayitMetni(KayitKoku::makine, bekleyenSilmeAnahtari, bekleyenSilmeDegeri);
    EXPECT_EQ(calistir({"/sessiz", "/msi"}), 0);
    EXPECT_TRUE(os.varMi(startup + "\\Vornik Rudir\\Vornik Rudir.arb"));
    EXPECT_EQ(os.kayitAnahtarlari(),
              (std::vector<std::string>{"HKLM\\SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR",
                                        "HKLM\\" + std::string(bekleyenSilmeAnahtari)}));
    // Windows' list stays as it was: the removals on it fail harmlessly, their
    // names gone.
    EXPECT_EQ(os.kayitMetni(KayitKoku::makine, bekleyenSilmeAnahtari, bekleyenSilmeDegeri), liste);
    EXPECT_FALSE(os.varMi(makineKaldiricisi));
    EXPECT_TRUE(logdaVar("uygulama kaydı Windows Installer'ın: " + kod));

    // Removal by the package finishes in its own process.
    EXPECT_EQ(calistir({"/kaldir", "/sessiz", "/msi"}), 0);
    EXPECT_FALSE(os.varMi(startup + "\\Vornik Rudir"));
    EXPECT_TRUE(os.baslatilanlar.empty());

    // A standalone run, the package installed.
    os.msiUrunleri.insert(kod);
    Kurulum tek(os, ayar, payload);
    EXPECT_EQ(tek.kur(std::vector<std::string>{"/S"}), 0);
    EXPECT_EQ(deger(KayitKoku::makine, "DisplayName"), "(yok)");
    EXPECT_FALSE(os.varMi(makineKopyasi));
}

}  // namespace
}  // namespace vornik
