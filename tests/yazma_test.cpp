// Staged writing: links below a Startup folder are never followed, a target
// holds one whole release or the other, and leftovers of an interrupted run go.
#include "kurulum_ortami.h"
#include "yol.h"

namespace vornik {
namespace {

constexpr const char* diskDolu = "There is not enough space on the disk.";
constexpr const char* kullanimda = "The process cannot access the file because it is being used by another process.";
constexpr const char* bagMetni = ": is a link (symbolic link or junction), not followed";

class Yazma : public KurulumOrtami {
protected:
    Yazma() { os.surecler.push_back({"explorer.exe"}); }

    // An installed earlier release of the payload's files.
    std::string eskiSurumKur() {
        const std::string d = hexagonKur() + "\\Vornik Rudir";
        for (const char* ad : {"Ikon.bmp", "Vornik Rudir.arb", "Vornik Rudir.txt"}) {
            os.dosyaEkle(d + "\\" + ad, std::string("eski ") + ad);
        }
        return d;
    }
    std::map<std::string, std::string> dosyalar(const std::string& klasor) {
        std::map<std::string, std::string> m;
        for (const Girdi& g : os.klasorListele(klasor).deger) {
            if (!g.klasor) m[g.ad] = os.icerik(klasor + "\\" + g.ad);
        }
        return m;
    }
    std::vector<std::string> geciciler() {
        std::vector<std::string> v;
        for (const std::string& y : os.tumYollar()) {
            if (geciciDosyaMi(sonEleman(y))) v.push_back(y);
        }
        return v;
    }
    // Makes the n-th call of an operation fail (counting from 1) with metin.
    void nincisiBozulsun(std::string islem, int n, std::string metin) {
        os.ariza = [islem, n, metin, sayac = 0](std::string_view i, std::string_view) mutable {
            return i == islem && ++sayac == n ? metin : std::string();
        };
    }
    const std::map<std::string, std::string> yeniSurum{
        {"Ikon.bmp", "BM"}, {"Vornik Rudir.arb", "ARB"}, {"Vornik Rudir.txt", "$1 Vornik"}};
};

TEST_F(Yazma, DosyalarYanlarindaHazirlanipAdlarinaTasinir) {
    const std::string d = eskiSurumKur();
    EXPECT_EQ(calistir(), 0);
    EXPECT_EQ(dosyalar(d), yeniSurum);
    std::vector<std::string> yazilanlar;
    for (const std::string& c : os.degisiklikler) {
        if (c.starts_with("write ") && c.find("vornik-yazma-testi") == std::string::npos &&
            !kaldiriciYolundaMi(c.substr(6)))
            yazilanlar.push_back(c.substr(6));
    }
    ASSERT_EQ(yazilanlar.size(), 3u);
    for (const std::string& y : yazilanlar) {
        // Beside its final name, and no add-in extension Alphacam would load.
        EXPECT_EQ(ustKlasor(y), d);
        EXPECT_TRUE(geciciDosyaMi(sonEleman(y))) << y;
        EXPECT_TRUE(y.ends_with(".tmp")) << y;
    }
    EXPECT_TRUE(geciciler().empty());
}

TEST_F(Yazma, AyniBaytlariTasiyanDosyaYerindeKalirBagOkunmaz) {
    const std::string d = hexagonKur() + "\\Vornik Rudir";
    os.dosyaEkle(d + "\\Ikon.bmp", "BM");                // as in the payload
    os.dosyaEkle(d + "\\Vornik Rudir.arb", "ABC");       // same size, other bytes
    os.dosyaEkle("C:\\Korunan\\ayni.txt", "$1 Vornik");  // the payload's bytes, behind a link
    os.bagEkle(d + "\\Vornik Rudir.txt", "C:\\Korunan\\ayni.txt");
    EXPECT_EQ(calistir(), 0);
    EXPECT_EQ(dosyalar(d), yeniSurum);
    EXPECT_EQ(os.okunanlar, (std::vector<std::string>{d + "\\Ikon.bmp", d + "\\Vornik Rudir.arb"}));
    for (const std::string& c : os.degisiklikler) EXPECT_FALSE(c.ends_with("\\Ikon.bmp")) << c;
    EXPECT_EQ(os.icerik("C:\\Korunan\\ayni.txt"), "$1 Vornik");
}

TEST_F(Yazma, DagitimKlasoruBagsaIzlenmezHedefDuserDigerleriSurer) {
    os.ortam["ProgramFiles"] = "C:\\PF";
    const std::string a = "C:\\PF\\Vero Software\\Alphacam A\\StartUp";
    const std::string b = "C:\\PF\\Vero Software\\Alphacam B\\StartUp";
    os.klasorEkle(a);
    os.klasorEkle(b);
    os.dosyaEkle("C:\\Korunan\\degerli.txt", "yönetici dosyası");
    os.dosyaEkle("C:\\Korunan\\Vornik Rudir.arb", "başka bir şey");
    os.bagEkle(a + "\\Vornik Rudir", "C:\\Korunan");
    EXPECT_EQ(calistir(), 1);
    EXPECT_EQ(dosyalar("C:\\Korunan"), (std::map<std::string, std::string>{{"Vornik Rudir.arb", "başka bir şey"},
                                                                           {"degerli.txt", "yönetici dosyası"}}));
    const std::string hata = "open " + a + "\\Vornik Rudir" + bagMetni;
    EXPECT_TRUE(logdaVar("YAZMA HATASI " + a + "\\Vornik Rudir: " + hata));
    EXPECT_TRUE(os.kutular.at(0).metin.starts_with("Kurulumda hata oluştu:\n" + a + "\\Vornik Rudir : " + hata + "\n"));
    EXPECT_EQ(dosyalar(b + "\\Vornik Rudir"), yeniSurum);
}

TEST_F(Yazma, PayloadAltKlasoruBagsaHicbirDosyaDegismez) {
    static const unsigned char v[] = "yeni";
    const PayloadAgaci agac({{"payload", true, nullptr, 0},
                             {"payload/Vornik Rudir.arb", false, v, 4},
                             {"payload/alt", true, nullptr, 0},
                             {"payload/alt/ic.bmp", false, v, 4}},
                            sevkAyarlari);
    Kurulum k(os, sevkAyarlari, agac);
    const std::string d = "C:\\S\\Vornik Rudir";
    os.dosyaEkle(d + "\\Vornik Rudir.arb", "eski");
    os.dosyaEkle("C:\\Korunan\\ic.bmp", "dokunulmaz");
    os.bagEkle(d + "\\alt", "C:\\Korunan");
    const Hata h = dagitimaYaz(k, d);
    EXPECT_EQ(h.metin, "mkdir " + d + "\\alt" + bagMetni);
    EXPECT_EQ(os.icerik("C:\\Korunan\\ic.bmp"), "dokunulmaz");
    EXPECT_EQ(os.icerik(d + "\\Vornik Rudir.arb"), "eski");
    EXPECT_TRUE(geciciler().empty());
}

TEST_F(Yazma, DosyaAdindakiBagYaDaIkinciAdYerineKonurGosterdigiDegismez) {
    const std::string d = hexagonKur() + "\\Vornik Rudir";
    os.dosyaEkle("C:\\Korunan\\sistem.arb", "dokunulmaz");
    os.dosyaEkle("C:\\Korunan\\ikinci.txt", "o da dokunulmaz");
    os.klasorEkle(d);
    os.bagEkle(d + "\\Vornik Rudir.arb", "C:\\Korunan\\sistem.arb");
    os.sertBagEkle("C:\\Korunan\\ikinci.txt", d + "\\Vornik Rudir.txt");
    EXPECT_EQ(calistir(), 0);
    EXPECT_EQ(os.icerik("C:\\Korunan\\sistem.arb"), "dokunulmaz");
    EXPECT_EQ(os.icerik("C:\\Korunan\\ikinci.txt"), "o da dokunulmaz");
    EXPECT_EQ(dosyalar(d), yeniSurum);
    EXPECT_EQ(os.yolTuru(d + "\\Vornik Rudir.arb"), YolTuru::dosya);
    EXPECT_TRUE(geciciler().empty());
}

// An earlier release's read-only file. The Ex rename replaces it without touching
// the attribute; where only the older form works (E:, a share), its attribute is
// cleared first, unless a name this run did not give shares the file.
TEST_F(Yazma, SaltOkunurEskiDosyaBirimineGoreDegisir) {
    struct Durum {
        const char* kok;
        bool disaridaAdi;  // a second name outside
        bool kurulur;
    };
    os.exsizBirimler = {"E:"};
    const std::string disarida = "C:\\Disarida\\kopya.arb";
    for (const Durum& d : {Durum{"C:\\ALPHACAM", true, true}, Durum{"E:\\ALPHACAM", false, true},
                           Durum{"E:\\ALPHACAM", true, false}}) {
        SCOPED_TRACE(std::string(d.kok) + (d.disaridaAdi ? " dışarıda adı var" : ""));
        os.agacKaldir(d.kok);
        os.agacKaldir("C:\\Disarida");
        const std::string arb = hexagonKur(d.kok) + "\\Vornik Rudir\\Vornik Rudir.arb";
        os.dosyaEkle(arb, "eski");
        os.saltOkunurYap(arb);
        if (d.disaridaAdi) {
            os.klasorEkle("C:\\Disarida");
            os.sertBagEkle(arb, disarida);
        }
        EXPECT_EQ(calistir({"/sessiz"}) == 0, d.kurulur);
        EXPECT_EQ(os.icerik(arb), d.kurulur ? "ARB" : "eski");
        if (d.disaridaAdi) {
            EXPECT_EQ(os.icerik(disarida), "eski");
            EXPECT_TRUE(os.saltOkunurMu(disarida));
        }
        // The second name given for the switch shares the attribute and the outside
        // name: it cannot go either.
        EXPECT_EQ(geciciler().size(), d.kurulur ? 0u : 1u);
    }
}

// A failure while staging (writing, or writing through to the disk), at the
// first, middle or last file: the installed release stays byte for byte, and no
// staged file is left.
TEST_F(Yazma, HazirlikHatasindaKuruluSurumAynenKalir) {
    for (const std::string islem : {"write", "flush"}) {
        for (int n : {1, 2, 3}) {
            for (bool guncelleme : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << "failing " << islem << " " << n << (guncelleme ? ", update" : ", first"));
                SahteSistem makine;
                makine.klasorEkle("C:\\S");
                const std::string d = "C:\\S\\Vornik Rudir";
                std::map<std::string, std::string> once;
                if (guncelleme) {
                    for (const char* ad : {"Ikon.bmp", "Vornik Rudir.arb", "Vornik Rudir.txt"}) {
                        makine.dosyaEkle(d + "\\" + ad, std::string("eski ") + ad);
                        once[ad] = std::string("eski ") + ad;
                    }
                }
                makine.ariza = [islem, n, sayac = 0](std::string_view i, std::string_view) mutable {
                    return std::string(i == islem && ++sayac == n ? diskDolu : "");
                };
                Kurulum k(makine, ayar, payload);
                const Hata h = dagitimaYaz(k, d, &makine);
                ASSERT_TRUE(h);
                // Named by the add-in file it was writing, the temporary name after it.
                const char* adlar[] = {"Ikon.bmp", "Vornik Rudir.arb", "Vornik Rudir.txt"};
                EXPECT_TRUE(h.metin.starts_with(islem + " " + d + "\\" + adlar[n - 1] + " (.~vornik-yeni-")) << h.metin;
                EXPECT_TRUE(h.metin.ends_with(std::string(".tmp): ") + diskDolu)) << h.metin;
                std::map<std::string, std::string> sonra;
                for (const Girdi& g : makine.klasorListele(d).deger) sonra[g.ad] = makine.icerik(d + "\\" + g.ad);
                EXPECT_EQ(sonra, once);
            }
        }
    }
}

// Every staged file, the kept uninstaller's copy too, is written through to the
// disk in one pass after all are written and before the first rename: a power
// loss right after the run leaves the new bytes under the final names, never a
// zeroed file.
TEST_F(Yazma, VeriAdlarDegismedenDiskeYazilir) {
    for (bool guncelleme : {true, false}) {
        SCOPED_TRACE(guncelleme ? "update" : "first installation");
        SahteSistem makine;
        hexagonMakinesi(makine);
        const std::string d = std::string("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup\\Vornik Rudir");
        makine.klasorEkle(d);
        if (guncelleme) {
            for (const char* ad : {"Ikon.bmp", "Vornik Rudir.arb", "Vornik Rudir.txt"}) {
                makine.dosyaEkle(d + "\\" + ad, std::string("eski ") + ad);
            }
        }
        Kurulum k(makine, ayar, payload);
        ASSERT_EQ(k.kur(std::vector<std::string>{"/S"}), 0);
        // Per folder: the writes, then the flushes of the same files, then the renames.
        for (const std::string klasor : {d, std::string(kullaniciKaldiricisi)}) {
            std::vector<std::string> yazilan, diskteki;
            size_t sonYazma = 0, ilkDisk = SIZE_MAX, sonDisk = 0, ilkAd = SIZE_MAX;
            for (size_t i = 0; i < makine.degisiklikler.size(); ++i) {
                const std::string& c = makine.degisiklikler[i];
                const std::string islem = c.substr(0, c.find(' ')), yol = c.substr(c.find(' ') + 1);
                if (!yol.starts_with(klasor + "\\")) continue;
                if (islem == "write") yazilan.push_back(yol), sonYazma = i;
                if (islem == "flush") diskteki.push_back(yol), ilkDisk = std::min(ilkDisk, i), sonDisk = i;
                if (islem == "rename") ilkAd = std::min(ilkAd, i);
            }
            EXPECT_EQ(diskteki, yazilan) << klasor;
            EXPECT_EQ(yazilan.size(), klasor == d ? 3u : 1u) << klasor;
            EXPECT_LT(sonYazma, ilkDisk) << klasor;
            EXPECT_LT(sonDisk, ilkAd) << klasor;
        }
        makine.elektrikKesildi();
        EXPECT_EQ(makine.icerik(d + "\\Vornik Rudir.arb"), "ARB");
        EXPECT_EQ(makine.icerik(d + "\\Vornik Rudir.txt"), "$1 Vornik");
        EXPECT_EQ(makine.icerik(d + "\\Ikon.bmp"), "BM");
        EXPECT_EQ(makine.icerik(std::string(kullaniciKaldiricisi) + "\\kaldir.exe"), makine.programBaytlari);
    }
}

// A scanner opens every file once its writer closes it and holds it, sharing
// reads and removal but not writes: a flush that opened the staged file again by
// name would be refused and fail the target. Each staged file (and the
// uninstaller's copy) is flushed through the handle that wrote it, kept open
// until the flush pass, so the installation and the update go through, the data
// on the disk before the renames.
TEST_F(Yazma, TarayicininTuttuguDosyaYazanTutamaclaDiskeYazilir) {
    for (const bool guncelleme : {false, true}) {
        SCOPED_TRACE(guncelleme ? "update" : "first installation");
        SahteSistem makine;
        hexagonMakinesi(makine);
        const std::string d = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup\\Vornik Rudir";
        makine.klasorEkle(d);
        if (guncelleme) {
            for (const char* ad : {"Ikon.bmp", "Vornik Rudir.arb", "Vornik Rudir.txt"}) {
                makine.dosyaEkle(d + "\\" + ad, std::string("eski ") + ad);
            }
        }
        makine.tarayici = true;
        Kurulum k(makine, ayar, payload);
        EXPECT_EQ(k.kur(std::vector<std::string>{"/S"}), 0) << makine.cikti;
        EXPECT_EQ(makine.cikti.find("flush "), std::string::npos) << makine.cikti;
        makine.elektrikKesildi();
        std::map<std::string, std::string> m;
        for (const Girdi& g : makine.klasorListele(d).deger) m[g.ad] = makine.icerik(d + "\\" + g.ad);
        EXPECT_EQ(m, yeniSurum);
        EXPECT_EQ(makine.icerik(std::string(kullaniciKaldiricisi) + "\\kaldir.exe"), makine.programBaytlari);
    }
    // What it guards against: the same file, once its writer has closed it,
    // flushed through a handle opened again by name.
    SahteSistem makine;
    makine.klasorEkle("C:\\D");
    makine.tarayici = true;
    const std::string veri = "ARB";
    ASSERT_FALSE(makine.klasorAc("C:\\D", true).deger->yeniDosyaYaz("a.arb", std::as_bytes(std::span(veri))));
    EXPECT_EQ(makine.klasorAc("C:\\D", true).deger->diskeYaz("a.arb").metin,
              "flush C:\\D\\a.arb: The process cannot access the file because it is being used by another process.");
}

TEST_F(Yazma, YerineKoymaHatasindaTasinanlarGeriAlinir) {
    const std::string d = eskiSurumKur();
    // Ikon.bmp is switched; Vornik Rudir.arb is in use.
    os.ariza = [](std::string_view i, std::string_view yollar) {
        return std::string(i == "rename" && yollar.ends_with("\\Vornik Rudir.arb") ? kullanimda : "");
    };
    EXPECT_EQ(calistir(), 1);
    const std::map<std::string, std::string> eski{{"Ikon.bmp", "eski Ikon.bmp"},
                                                  {"Vornik Rudir.arb", "eski Vornik Rudir.arb"},
                                                  {"Vornik Rudir.txt", "eski Vornik Rudir.txt"}};
    EXPECT_EQ(dosyalar(d), eski);
    EXPECT_TRUE(geciciler().empty());
    const std::vector<std::string> log = logSatirlari();
    ASSERT_GE(log.size(), 3u);
    EXPECT_TRUE(log[2].starts_with("YAZMA HATASI " + d + ": rename " + d + "\\Vornik Rudir.arb (.~vornik-yeni-"))
        << log[2];
    EXPECT_TRUE(log[2].ends_with(std::string(".tmp): ") + kullanimda)) << log[2];
}

TEST_F(Yazma, IlkKurulumdaYerineKoymaHatasiYeniDosyalariKaldirir) {
    const std::string d = hexagonKur() + "\\Vornik Rudir";
    nincisiBozulsun("rename", 3, kullanimda);
    EXPECT_EQ(calistir(), 1);
    EXPECT_TRUE(dosyalar(d).empty());
    EXPECT_TRUE(geciciler().empty());
}

TEST_F(Yazma, GeriAlinamayanDosyaAdiylaLoglanir) {
    const std::string d = eskiSurumKur();
    // The .txt cannot be switched; putting the old Ikon.bmp back fails too.
    os.ariza = [](std::string_view i, std::string_view yollar) {
        if (i != "rename") return std::string();
        if (yollar.ends_with("\\Vornik Rudir.txt")) return std::string(kullanimda);
        if (yollar.find("\\.~vornik-eski-") != std::string_view::npos && yollar.ends_with("\\Ikon.bmp")) {
            return std::string(SahteSistem::erisimYok);
        }
        return std::string();
    };
    EXPECT_EQ(calistir(), 1);
    EXPECT_EQ(os.icerik(d + "\\Vornik Rudir.arb"), "eski Vornik Rudir.arb");
    EXPECT_EQ(os.icerik(d + "\\Vornik Rudir.txt"), "eski Vornik Rudir.txt");
    EXPECT_EQ(os.icerik(d + "\\Ikon.bmp"), "BM");
    bool loglandi = false;
    for (const std::string& s : logSatirlari()) {
        loglandi = loglandi || (s.starts_with("geri alınamadı " + d + "\\Ikon.bmp: rename ") &&
                                s.ends_with(std::string(": ") + SahteSistem::erisimYok));
    }
    EXPECT_TRUE(loglandi);
    // The old file is kept under its temporary name, not lost.
    const std::vector<std::string> kalan = geciciler();
    ASSERT_EQ(kalan.size(), 1u);
    EXPECT_EQ(os.icerik(kalan[0]), "eski Ikon.bmp");
}

TEST_F(Yazma, YarimKalanCalismanınGeciciDosyalariSilinirKurulumTamamlanir) {
    const std::string d = eskiSurumKur();
    os.dosyaEkle(d + "\\.~vornik-yeni-1700000000000000000-1.tmp", "yarım");
    os.dosyaEkle(d + "\\.~vornik-eski-1700000000000000000-2.tmp", "eski");
    os.dosyaEkle(d + "\\notlar.tmp", "kullanıcının");
    os.klasorEkle(d + "\\.~vornik-klasor.tmp");
    EXPECT_EQ(calistir(), 0);
    std::map<std::string, std::string> beklenen = yeniSurum;
    beklenen["notlar.tmp"] = "kullanıcının";
    EXPECT_EQ(dosyalar(d), beklenen);
    EXPECT_TRUE(os.klasorMu(d + "\\.~vornik-klasor.tmp"));
}

TEST_F(Yazma, DosyaAdindaKlasorVarsaHedefDuser) {
    const std::string d = hexagonKur() + "\\Vornik Rudir";
    os.dosyaEkle(d + "\\Vornik Rudir.txt\\icinde.doc", "kullanıcının");
    os.dosyaEkle(d + "\\Ikon.bmp", "eski");
    EXPECT_EQ(dagitimaYaz(kurulum, d).metin, "open " + d + "\\Vornik Rudir.txt: is a directory");
    EXPECT_EQ(os.icerik(d + "\\Ikon.bmp"), "eski");
    EXPECT_EQ(os.icerik(d + "\\Vornik Rudir.txt\\icinde.doc"), "kullanıcının");
    EXPECT_TRUE(geciciler().empty());
}

// A file already in the distribution folder under a name Windows takes for a
// release's file is that file: left alone with the same bytes, replaced under its
// own name otherwise, never removed as a leftover. The payload has "Ikon.bmp":
// "ikon.BMP" is that name to the rule, "ıkon.bmp" and "İkon.bmp" are not.
struct BaskaHarfDurumu {
    const char* testAdi;              // the case's name after the test's: Durumlar/BaskaHarfliDosya.…/testAdi
    const char* ne;
    const char* ad;                   // the file in the folder before
    const char* icerik;               // its bytes
    std::map<std::string, std::string> sonra;  // the folder's files afterwards
    bool silinir;                     // removed as a leftover (logged)
};

class BaskaHarfliDosya : public Yazma, public testing::WithParamInterface<BaskaHarfDurumu> {};

TEST_P(BaskaHarfliDosya, SurumunDosyasiSayilir) {
    const BaskaHarfDurumu& d = GetParam();
    const std::string k = hexagonKur() + "\\Vornik Rudir";
    os.dosyaEkle(k + "\\" + d.ad, d.icerik);
    EXPECT_EQ(calistir({"/sessiz"}), 0) << d.ne;
    EXPECT_EQ(dosyalar(k), d.sonra) << d.ne;
    EXPECT_EQ(logdaVar(std::string("eski dosya silindi: ") + d.ad), d.silinir) << d.ne;
    if (d.sonra.contains(d.ad) && d.sonra.at(d.ad) == d.icerik) {
        // Left alone: nothing written, renamed or removed under its name.
        for (const std::string& c : os.degisiklikler) EXPECT_EQ(c.find(d.ad), std::string::npos) << d.ne << ": " << c;
    }
    EXPECT_TRUE(geciciler().empty()) << d.ne;
}

std::map<std::string, std::string> surumle(std::map<std::string, std::string> farklar) {
    std::map<std::string, std::string> m{{"Ikon.bmp", "BM"}, {"Vornik Rudir.arb", "ARB"}, {"Vornik Rudir.txt", "$1 Vornik"}};
    for (auto& [ad, icerik] : farklar) {
        std::erase_if(m, [&](const auto& e) { return adlarAyniMi(e.first, ad); });
        m[ad] = icerik;
    }
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Durumlar, BaskaHarfliDosya,
    testing::Values(
        BaskaHarfDurumu{"BaskaHarfliAyniBaytlar", "başka harfli, aynı baytlar", "vornik rudir.ARB", "ARB",
                        surumle({{"vornik rudir.ARB", "ARB"}}), false},
        BaskaHarfDurumu{"BaskaHarfliEskiBaytlar", "başka harfli, eski baytlar", "VORNIK RUDIR.ARB", "eski",
                        surumle({{"VORNIK RUDIR.ARB", "ARB"}}), false},
        BaskaHarfDurumu{"NoktasizIBaskaAdArtik", "ı kendisi kalır: başka ad, artık", "ıkon.bmp", "BM", surumle({}),
                        true},
        BaskaHarfDurumu{"KucukIEskiBaytlar", "i büyük harfle I, eski baytlar", "ikon.BMP", "eski",
                        surumle({{"ikon.BMP", "BM"}}), false},
        BaskaHarfDurumu{"NoktaliBuyukIBaskaAdArtik", "İ kendisi kalır: başka ad, artık", "İkon.bmp", "BM", surumle({}),
                        true},
        BaskaHarfDurumu{"YalnizcaBenzeyenArtik", "yalnızca benzeyen artık", "VORNİK RUDİR.ARB", "ARB", surumle({}),
                        true}),
    [](const testing::TestParamInfo<BaskaHarfDurumu>& d) { return std::string(d.param.testAdi); });

}  // namespace
}  // namespace vornik
