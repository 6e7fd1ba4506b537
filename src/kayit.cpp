// The product's entry in Apps & Features, and the copy of the installer that the
// entry's Uninstall starts. Per machine (HKLM, the copy under Program Files, where
// only administrators write) when the run has administrator rights, else per user
// (HKCU, the copy under %LOCALAPPDATA%\Programs). A running program cannot delete
// its own file: the kept copy, removing itself, starts a temporary copy that
// deletes it once it has ended.
#include "kurulum.h"
#include "yol.h"

namespace vornik {

namespace {

constexpr std::string_view kaldiriciAdi = "kaldir.exe";
// How the temporary copy's name begins (geciciAd("kaldir")).
constexpr std::string_view kopyaOnEki = ".~vornik-kaldir-";

void metinEkle(std::string& bayt, std::string_view metin) {
    for (char16_t c : utf16ya(metin)) {
        bayt += static_cast<char>(c & 0xFF);
        bayt += static_cast<char>(c >> 8);
    }
    bayt.append(2, '\0');
}

KayitDegeri metinDegeri(std::string_view metin) {
    KayitDegeri d{REG_SZ_TURU, {}};
    metinEkle(d.veri, metin);
    return d;
}

KayitDegeri sayiDegeri(uint32_t sayi) {
    KayitDegeri d{REG_DWORD_TURU, std::string(4, '\0')};
    for (int i = 0; i < 4; ++i) d.veri[i] = static_cast<char>((sayi >> (8 * i)) & 0xFF);
    return d;
}

std::string_view kokAdi(KayitKoku kok) {
    return kok == KayitKoku::makine ? "HKLM" : "HKCU";
}

}  // namespace

std::string Kurulum::kayitAnahtari() const {
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::string(ayar_.dagitim);
}

std::string Kurulum::kayitYolu(KayitKoku kapsam) const {
    return std::string(kokAdi(kapsam)) + "\\" + kayitAnahtari();
}

bool Kurulum::kayitVar(KayitKoku kapsam) {
    return os_.kayitDegeri(kapsam, kayitAnahtari(), "UninstallString").has_value();
}

std::optional<std::string> Kurulum::kaldiriciKlasoru(KayitKoku kapsam) {
    if (kapsam == KayitKoku::makine) {
        const std::optional<std::string> pf = os_.bilinenKlasor(BilinenKlasor::programDosyalari);
        if (!pf || pf->empty()) return std::nullopt;
        return yolBirlestir(*pf, ayar_.dagitim);
    }
    const std::optional<std::string> yerel = os_.bilinenKlasor(BilinenKlasor::yerelUygulamaVerisi);
    if (!yerel || yerel->empty()) return std::nullopt;
    return yolBirlestir(yolBirlestir(*yerel, "Programs"), ayar_.dagitim);
}

Sonuc<Kurulum::KaldiriciYeri> Kurulum::kaldiriciYeri(KayitKoku kapsam, bool yap) {
    const std::optional<std::string> klasor = kaldiriciKlasoru(kapsam);
    if (!klasor) {
        return {{}, Hata::yeni(kapsam == KayitKoku::makine ? "Program Files klasörü bilinmiyor"
                                                           : "LOCALAPPDATA klasörü bilinmiyor")};
    }
    // Opened by its path: only administrators can put a link on the way to, or
    // in, Program Files, and a user's own folder is the user's. The copy's
    // folder as it stands, for writing the copy into it.
    if (yap) {
        Sonuc<std::unique_ptr<Klasor>> k = os_.klasorAc(*klasor, true);
        if (!k.hata) return {KaldiriciYeri{nullptr, std::move(k.deger)}, {}};
        if (!k.hata.yok) return {{}, k.hata};
    }
    // Else the known folder, then one name at a time below it: made where missing,
    // or held with its parent for a removal.
    const std::string kok = kapsam == KayitKoku::makine ? ustKlasor(*klasor) : ustKlasor(ustKlasor(*klasor));
    Sonuc<std::unique_ptr<Klasor>> k = os_.klasorAc(kok, true);
    if (k.hata) return {{}, k.hata};
    KaldiriciYeri y{nullptr, std::move(k.deger)};
    for (std::string_view ad : {std::string_view("Programs"), ayar_.dagitim}) {
        if (ad == "Programs" && kapsam == KayitKoku::makine) continue;
        // Opened by its name (a link or a file there is refused), made when missing.
        Sonuc<std::unique_ptr<Klasor>> alt = y.klasor->klasorAc(ad);
        if (alt.hata.yok && yap) alt = y.klasor->klasorYap(ad);
        if (alt.hata) return {{}, alt.hata};
        y.ust = std::move(y.klasor);
        y.klasor = std::move(alt.deger);
    }
    return {std::move(y), {}};
}

Hata Kurulum::kaydiYaz(const std::vector<std::string>& kurulanlar, const std::vector<std::string>& kurulamayanlar) {
    const KayitKoku kapsam = yonetici() ? KayitKoku::makine : KayitKoku::kullanici;
    const Sonuc<std::span<const std::byte>> program = os_.programIcerigi();
    if (program.hata) return program.hata;

    // The copy first, staged beside its name and switched in by one rename: the
    // entry never points at a missing or half-written program.
    Sonuc<KaldiriciYeri> y = kaldiriciYeri(kapsam, true);
    if (y.hata) return y.hata;
    Klasor& klasor = *y.deger.klasor;
    const std::string kopya = klasor.altYol(kaldiriciAdi);
    const Sonuc<bool> ayni = klasor.icerikAyniMi(kaldiriciAdi, program.deger);
    if (!ayni.deger) {
        const std::string gecici = geciciAd("yeni");
        Hata h = klasor.yeniDosyaYaz(gecici, program.deger);
        if (!h) h = klasor.diskeYaz(gecici);  // on the disk before its name is
        if (!h) h = klasor.yenidenAdlandir(gecici, kaldiriciAdi);
        if (h) {
            klasor.sil(gecici);
            return h;
        }
    }
    // Temporary copies of earlier removals that have ended have done their work,
    // whether or not an entry stood here meanwhile. The removals they left on
    // Windows' list for the next restart stay there (that list is Windows' to
    // write): their own names, gone by then, and the folder, whose removal fails
    // while the new copy is in it.
    // Per user they lie in the user's temporary folder, among others' files.
    if (kapsam == KayitKoku::makine) {
        bitenKopyalariSil(klasor, false);
    } else if (Sonuc<std::unique_ptr<Klasor>> g = geciciKlasoruAc(); !g.hata) {
        bitenKopyalariSil(*g.deger, true);
    }

    uint64_t bayt = 0;
    payload_.gez([&](std::string_view yol, std::string_view ad, bool klasorMu) -> Hata {
        if (!klasorMu && ad != ".gitkeep") bayt += payload_.oku(yol).deger.size();  // as the writer skips it
        return {};
    });
    bayt = bayt * kurulanlar.size() + program.deger.size();
    std::string tarih = tarihMetni(os_.yerelSaat());  // YYYYMMDD
    std::erase(tarih, '-');
    const std::string urun = urunAdi(), kaldirma = "\"" + kopya + "\" /kaldir", sessiz = kaldirma + " /sessiz";
    // The values as Windows shows them, from one table: texts, numbers, the list.
    const std::string_view metinler[] = {urun,    ayar_.surum, ayar_.sirket, kopya,
                                         tarih,   kaldirma,    sessiz,       kurulanlar.front()};
    static constexpr const char* metinAdlari[] = {"DisplayName", "DisplayVersion",  "Publisher",
                                                  "DisplayIcon", "InstallDate",     "UninstallString",
                                                  "QuietUninstallString", "InstallLocation"};
    const uint32_t sayilar[] = {static_cast<uint32_t>((bayt + 1023) / 1024), 1, 1};
    static constexpr const char* sayiAdlari[] = {"EstimatedSize", "NoModify", "NoRepair"};
    std::vector<KayitYazimi> degerler;
    for (size_t i = 0; i < std::size(metinler); ++i) degerler.push_back({metinAdlari[i], metinDegeri(metinler[i])});
    for (size_t i = 0; i < std::size(sayilar); ++i) degerler.push_back({sayiAdlari[i], sayiDegeri(sayilar[i])});
    std::string klasorler;
    for (const std::string& k : kurulanlar) metinEkle(klasorler, k);
    klasorler.append(2, '\0');
    degerler.push_back({"DagitimKlasorleri", KayitDegeri{REG_MULTI_SZ_TURU, std::move(klasorler)}});
    if (Hata h = os_.kayitYaz(kapsam, kayitAnahtari(), degerler)) return h;
    logYaz("uygulama kaydı: %s (kaldırıcı: %s)", kayitYolu(kapsam), kopya);
    if (!kurulamayanlar.empty()) logYaz("uygulama kaydı, kurulamayan hedefler olmadan yazıldı: %v", kurulamayanlar);
    // A per-machine installation replaces the user's own entry. Not in the
    // elevated copy: it may run as another administrator, whose entry it would see.
    if (kapsam == KayitKoku::makine && !yukseltilmis && kayitVar(KayitKoku::kullanici)) {
        return kaydiKaldir(KayitKoku::kullanici);
    }
    return {};
}

Hata Kurulum::kaydiKaldir(KayitKoku kapsam) {
    // A process that runs from the kept copy cannot delete it: a temporary copy of
    // it does, once this process has ended. It is started before the entry goes,
    // which goes only once it runs: a policy that blocks it (AppLocker, App
    // Control, an attack-surface rule) leaves the entry to retry from.
    const std::optional<std::string> klasorYolu = kaldiriciKlasoru(kapsam);
    const Sonuc<std::string> ben = os_.programYolu();
    if (!msi && klasorYolu && !ben.hata &&
        adlarAyniMi(yolTemizle(ben.deger), yolTemizle(yolBirlestir(*klasorYolu, kaldiriciAdi)))) {
        if (Hata h = geciciKopyayiBaslat(kapsam)) return h;
        return kaydiSil(kapsam);
    }
    if (Hata h = kaydiSil(kapsam)) return h;
    Sonuc<KaldiriciYeri> y = kaldiriciYeri(kapsam, false);
    if (y.hata) return y.hata.yok ? Hata{} : y.hata;
    return kaldiriciKlasorunuSil(y.deger);
}

Hata Kurulum::kaydiSil(KayitKoku kapsam) {
    if (!kayitVar(kapsam)) return {};
    if (Hata h = os_.kayitSil(kapsam, kayitAnahtari())) return h;
    logYaz("uygulama kaydı kaldırıldı: %s", kayitYolu(kapsam));
    return {};
}

Hata Kurulum::geciciKopyayiBaslat(KayitKoku kapsam) {
    // Per machine the temporary copy lies in the kept copy's folder, which only
    // administrators may change, and goes at the next restart; per user in the
    // user's temporary folder, where the next run removes it.
    Sonuc<KaldiriciYeri> y = kaldiriciYeri(kapsam, false);
    if (y.hata) return y.hata;
    const std::string kopya = y.deger.klasor->altYol(kaldiriciAdi);
    std::unique_ptr<Klasor> geciciKlasor;
    Klasor* nereye = y.deger.klasor.get();
    if (kapsam == KayitKoku::kullanici) {
        Sonuc<std::unique_ptr<Klasor>> g = geciciKlasoruAc();
        if (g.hata) return g.hata;
        geciciKlasor = std::move(g.deger);
        nereye = geciciKlasor.get();
    }
    // Those of earlier removals that have ended go first.
    bitenKopyalariSil(*nereye, kapsam == KayitKoku::kullanici);
    const Sonuc<std::span<const std::byte>> program = os_.programIcerigi();
    if (program.hata) return program.hata;
    const std::string ad = geciciAd("kaldir");
    // Written through and closed: the folder keeps a file it wrote open, shared
    // with nobody, until then, and Windows could not start it.
    const std::string silici = nereye->altYol(ad);
    Hata h = nereye->yeniDosyaYaz(ad, program.deger);
    if (!h) h = nereye->diskeYaz(ad);
    if (!h) h = os_.surecBaslat(silici, kapsam == KayitKoku::makine ? "/kopyayiSil=makine" : "/kopyayiSil=kullanici");
    if (h) {
        nereye->sil(ad);
        return h;
    }
    logYaz("kaldırıcı, bu çalışma bitince silinecek: %s (%s)", kopya, silici);
    return {};
}

Sonuc<std::unique_ptr<Klasor>> Kurulum::geciciKlasoruAc() {
    const std::optional<std::string> gecici = os_.geciciKlasor();
    if (!gecici) return {nullptr, Hata::yeni("geçici klasör bilinmiyor")};
    return os_.klasorAc(*gecici, true);
}

void Kurulum::bitenKopyalariSil(Klasor& klasor, bool yalnizKopyalar) {
    // One that still runs cannot be removed (Windows keeps the file of a running
    // program), and stays.
    const Sonuc<std::vector<Girdi>> g = klasor.listele();
    if (g.hata) return;
    for (const Girdi& e : g.deger) {
        if (!e.klasor && geciciDosyaMi(e.ad) && (!yalnizKopyalar || e.ad.starts_with(kopyaOnEki))) klasor.sil(e.ad);
    }
}

Hata Kurulum::kaldiriciKlasorunuSil(KaldiriciYeri& y) {
    Klasor& klasor = *y.klasor;
    Sonuc<std::vector<Girdi>> g = listele(klasor);
    if (g.hata) return g.hata;
    // The copy, and temporary copies that removed an earlier one.
    for (const Girdi& e : g.deger) {
        if (!adlarAyniMi(e.ad, kaldiriciAdi) && !geciciDosyaMi(e.ad)) continue;
        if (Hata h = klasor.sil(e.ad); h && !h.yok && !geciciDosyaMi(e.ad)) return h;
    }
    logYaz("kaldırıcı kaldırıldı: %s", klasor.altYol(kaldiriciAdi));
    // The folder goes when nothing else is in it.
    if (Hata h = y.ust->sil(sonEleman(klasor.yol()))) logYaz("kaldırıcının klasörü kaldı: %v", h);
    return {};
}

int Kurulum::kopyayiSil(KayitKoku kapsam) {
    std::string klasor;  // the kept copy's folder, once the copy is gone
    int kod = kaldiriciyiSil(kapsam, klasor);
    if (kapsam == KayitKoku::kullanici) return kod;
    // Per machine this copy lies in the kept copy's folder, where only
    // administrators write: whatever came of its work (another run held the lock,
    // or installed again), it goes at the next restart, and the folder after it
    // once the kept copy is gone. Per user, the next run removes it.
    const Sonuc<std::string> ben = os_.programYolu();
    for (const std::string& yol : {ben.deger, klasor}) {
        if (yol.empty() && !ben.hata) continue;
        if (Hata s = ben.hata ? ben.hata : os_.yenidenBaslatmadaSil(yol)) {
            logYaz("yeniden başlatmada silinemeyecek: %v", s);
            if (kod == 0) {
                nedenKoy("yeniden başlatmada silinemeyecek: " + s.metin);
                kod = 1;
            }
            break;
        }
        logYaz("yeniden başlatmada silinecek: %s", yol);
    }
    return kod;
}

int Kurulum::kaldiriciyiSil(KayitKoku kapsam, std::string& klasor) {
    // The runs that started this one hold the lock until they have ended, the
    // last of them behind a box that a user may read for as long as they like:
    // their ends are awaited without a limit, then the lock.
    if (!beklenecekSurecler.empty()) {
        logYaz("kaldırıcıyı başlatan çalışmaların bitmesi bekleniyor (%d)", beklenecekSurecler.size());
        if (Hata h = os_.surecleriBekle(beklenecekSurecler)) logYaz("UYARI: %v", h);
    }
    if (os_.kilitAl(kilitAdi(), kilitBeklemesiMs) == KilitSonucu::dolu) {
        logYaz("KALDIRICI SİLİNEMEDİ: başka bir kurulum ya da kaldırma sürüyor");
        nedenKoy("kaldırıcı silinemedi: başka bir kurulum ya da kaldırma sürüyor");
        return cikisBaskaKurulumSuruyor;
    }
    // An installation that came in between owns the copy now.
    if (kayitVar(kapsam)) {
        logYaz("kaldırıcı yeniden kurulmuş; silinmedi");
        return 0;
    }
    Sonuc<KaldiriciYeri> y = kaldiriciYeri(kapsam, false);
    if (y.hata) {
        if (y.hata.yok) return 0;
        logYaz("KALDIRICI SİLİNEMEDİ: %v", y.hata);
        nedenKoy("kaldırıcı silinemedi: " + y.hata.metin);
        return 1;
    }
    // The program that started this one may still be ending (its file mapped):
    // it is asked again for a while.
    Hata h;
    for (int deneme = 0; deneme < 50; ++deneme) {
        h = y.deger.klasor->sil(kaldiriciAdi);
        if (!h || h.yok) break;
        os_.bekle(200);
    }
    if (h && !h.yok) {
        logYaz("KALDIRICI SİLİNEMEDİ: %v", h);
        nedenKoy("kaldırıcı silinemedi: " + h.metin);
        return 1;
    }
    logYaz("kaldırıcı kaldırıldı: %s", y.deger.klasor->altYol(kaldiriciAdi));
    if (kapsam == KayitKoku::kullanici) {
        if (Hata k = y.deger.ust->sil(sonEleman(y.deger.klasor->yol()))) logYaz("kaldırıcının klasörü kaldı: %v", k);
        return 0;
    }
    klasor = y.deger.klasor->yol();
    return 0;
}

}  // namespace vornik
