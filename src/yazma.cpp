// Writing the embedded tree into a distribution folder. Every file is staged
// under a temporary name beside its final one; only when all of a target's files
// are complete are they switched in, each by a rename over its final name. A
// failure puts back what was switched, so a folder holds one whole release or the
// other, and nothing is ever written through a name that stood there before.
// Every folder is held open and reached from its parent by one name: a folder
// swapped for a link meanwhile cannot lead anywhere else.
#include <algorithm>
#include <utility>

#include "kurulum.h"
#include "yol.h"

namespace vornik {

namespace {

constexpr std::string_view geciciOnEki = ".~vornik-";
constexpr std::string_view geciciSonEki = ".tmp";

// The same error said of the add-in file ad in k that it concerns, the temporary
// name after it: "write <file> (<temporary name>): <system text>".
Hata dosyaninHatasi(const Hata& h, std::string_view islem, const Klasor& k, std::string_view ad,
                    std::string_view gecici) {
    const size_t ayrac = h.metin.find(": ");
    const std::string_view neden =
        ayrac == std::string::npos ? std::string_view(h.metin) : std::string_view(h.metin).substr(ayrac + 2);
    return Hata::yeni(std::string(islem) + " " + k.altYol(ad) + " (" + std::string(gecici) +
                      "): " + std::string(neden));
}

std::string_view ilkKelime(std::string_view m) {
    return m.substr(0, m.find(' '));
}

}  // namespace

Hata bagHatasi(std::string_view islem, std::string_view yol) {
    return Hata::yeni(std::string(islem) + " " + std::string(yol) +
                      ": is a link (symbolic link or junction), not followed");
}

bool tekAdMi(std::string_view ad) {
    return !ad.empty() && ad != "." && ad != ".." && ad.find_first_of("\\/:") == std::string_view::npos;
}

bool geciciDosyaMi(std::string_view ad) {
    return ad.starts_with(geciciOnEki) && ad.ends_with(geciciSonEki);
}

// A payload folder in the target, held open, with what it held before.
struct Kurulum::AcikKlasor {
    std::string agacYolu;  // "payload", "payload/alt", ...
    Klasor* klasor;
    std::unique_ptr<Klasor> sahip;  // none for the distribution folder, which the caller holds
    std::vector<Girdi> girdiler;
};

// A payload file on its way to its final name.
struct Kurulum::Yerlestirme {
    size_t klasor;         // index of its folder
    std::string ad;        // the final name
    std::string yeni;      // the staged copy
    YolTuru onceki;        // what stood at the final name before
    std::string eski;      // a second name of that, kept until the switch is done
    bool tasindi = false;  // the old one was moved away rather than given a second name
};

bool Kurulum::yonetici() {
    if (!yonetimHakki_) yonetimHakki_ = os_.yonetimHakkiVar();
    return *yonetimHakki_;
}

Sonuc<std::unique_ptr<Klasor>> Kurulum::hedefiAc(std::string_view hedef) {
    // With administrator rights a link on the way to a Startup folder is not
    // followed: users may make links in folders such as C:\ALPHACAM.
    return os_.klasorAc(hedef, !yonetici());
}

Hata Kurulum::dagitimaKur(Klasor& hedef, bool temizle) {
    Sonuc<std::vector<Girdi>> liste = listele(hedef);
    if (liste.hata) return liste.hata;
    Sonuc<std::unique_ptr<Klasor>> d = altKlasor(hedef, liste.deger, ayar_.dagitim, "open");
    if (d.hata) return d.hata;
    if (Hata h = payloadiYaz(*d.deger)) return h;
    if (!temizle) return {};
    // Only now, with the new release in place, do earlier ones go: a failed
    // target keeps the release it had.
    eskiKlasorleriSil(hedef, liste.deger);
    artiklariSil(*d.deger);
    return {};
}

Sonuc<std::unique_ptr<Klasor>> Kurulum::altKlasor(Klasor& ust, const std::vector<Girdi>& girdiler, std::string_view ad,
                                                  std::string_view bagIslemi) {
    for (const Girdi& g : girdiler) {
        if (!adlarAyniMi(g.ad, ad)) continue;
        if (g.bag) return {nullptr, bagHatasi(bagIslemi, ust.altYol(ad))};
        if (!g.klasor) return {nullptr, Hata::yeni("mkdir " + ust.altYol(ad) + ": not a directory")};
        return ust.klasorAc(g.ad);
    }
    return ust.klasorYap(ad);
}

std::string Kurulum::geciciAd(std::string_view tur) {
    return bicimle("%s%s-%d-%d%s", {geciciOnEki, tur, os_.simdiNs(), ++geciciSayaci_, geciciSonEki});
}

Hata Kurulum::payloadiYaz(Klasor& dagitim) {
    constexpr std::string_view kok = "payload";
    std::vector<AcikKlasor> klasorler;
    std::vector<Yerlestirme> dosyalar;
    // A folder's listing, with the temporary files an interrupted run left removed.
    auto ac = [&](std::string agacYolu, Klasor* k, std::unique_ptr<Klasor> sahip) -> Hata {
        Sonuc<std::vector<Girdi>> liste = k->listele();
        if (liste.hata) return liste.hata;
        for (const Girdi& g : liste.deger) {
            if (!g.klasor && geciciDosyaMi(g.ad)) k->sil(g.ad);
        }
        klasorler.push_back({std::move(agacYolu), k, std::move(sahip), std::move(liste.deger)});
        return {};
    };
    auto klasorBul = [&](std::string_view agacYolu) -> size_t {
        for (size_t i = klasorler.size(); i-- > 0;) {
            if (klasorler[i].agacYolu == agacYolu) return i;
        }
        return 0;
    };
    Hata h = payload_.gez([&](std::string_view yol, std::string_view ad, bool klasor) -> Hata {
        if (yol == kok) return ac(std::string(kok), &dagitim, nullptr);
        if (ad == ".gitkeep") return {};
        // Folders come before their contents in the walk: the parent is open.
        const size_t u = klasorBul(yol.substr(0, yol.rfind('/')));
        Klasor& ust = *klasorler[u].klasor;
        if (klasor) {
            Sonuc<std::unique_ptr<Klasor>> alt = altKlasor(ust, klasorler[u].girdiler, ad, "mkdir");
            if (alt.hata) return alt.hata;
            Klasor* k = alt.deger.get();
            return ac(std::string(yol), k, std::move(alt.deger));
        }
        const Sonuc<std::span<const std::byte>> veri = payload_.oku(yol);
        if (veri.hata) return veri.hata;
        // What stands at the name, in whatever letter case, is the release's file
        // and keeps the name it has (the exact name first, where a folder that
        // tells case apart holds both).
        const Girdi* yerinde = nullptr;
        for (const Girdi& g : klasorler[u].girdiler) {
            if (adlarAyniMi(g.ad, ad) && (!yerinde || g.ad == ad)) yerinde = &g;
        }
        const YolTuru onceki = !yerinde         ? YolTuru::yok
                               : yerinde->bag    ? YolTuru::bag
                               : yerinde->klasor ? YolTuru::klasor
                                                 : YolTuru::dosya;
        const std::string_view yerAdi = yerinde ? std::string_view(yerinde->ad) : ad;
        // A file that already holds these bytes stays as it is.
        if (onceki == YolTuru::dosya && yerinde->boyut == veri.deger.size()) {
            const Sonuc<bool> ayni = ust.icerikAyniMi(yerAdi, veri.deger);
            if (!ayni.hata && ayni.deger) return {};
        }
        if (onceki == YolTuru::klasor) return Hata::yeni("open " + ust.altYol(yerAdi) + ": is a directory");
        dosyalar.push_back({u, std::string(yerAdi), geciciAd("yeni"), onceki, {}, false});
        const Yerlestirme& d = dosyalar.back();
        if (Hata y = ust.yeniDosyaYaz(d.yeni, veri.deger)) {
            return dosyaninHatasi(y, ilkKelime(y.metin), ust, d.ad, d.yeni);
        }
        return {};
    });
    // Every staged file's data reaches the disk before the first rename, in one
    // pass once all are written: the rename is journaled, the data is not.
    for (size_t i = 0; !h && i < dosyalar.size(); ++i) {
        Klasor& k = *klasorler[dosyalar[i].klasor].klasor;
        if (Hata y = k.diskeYaz(dosyalar[i].yeni)) h = dosyaninHatasi(y, "flush", k, dosyalar[i].ad, dosyalar[i].yeni);
    }
    if (h) {
        for (const Yerlestirme& d : dosyalar) klasorler[d.klasor].klasor->sil(d.yeni);
        return h;
    }
    return yerlerineKoy(klasorler, dosyalar);
}

Hata Kurulum::yerlerineKoy(std::vector<AcikKlasor>& klasorler, std::vector<Yerlestirme>& dosyalar) {
    Hata h;
    size_t i = 0;
    for (; i < dosyalar.size(); ++i) {
        Yerlestirme& d = dosyalar[i];
        Klasor& k = *klasorler[d.klasor].klasor;
        if (d.onceki != YolTuru::yok) {
            // The old file keeps a second name, so that its final name is never
            // missing: the rename below replaces it in one step. Where the file
            // system has no hard links, or a link stands there, it is moved aside.
            d.eski = geciciAd("eski");
            if (d.onceki == YolTuru::bag || k.ikinciAdVer(d.ad, d.eski)) {
                if (Hata t = k.yenidenAdlandir(d.ad, d.eski)) {
                    h = dosyaninHatasi(t, "rename", k, d.ad, d.eski);
                    d.eski.clear();
                    break;
                }
                d.tasindi = true;
            }
        }
        if (Hata t = k.yenidenAdlandir(d.yeni, d.ad)) {
            h = dosyaninHatasi(t, "rename", k, d.ad, d.yeni);
            break;
        }
    }
    if (!h) {
        for (const Yerlestirme& d : dosyalar) {
            if (!d.eski.empty()) klasorler[d.klasor].klasor->sil(d.eski);
        }
        return {};
    }
    // Back to the old release: the file that failed, then those switched before
    // it, newest first. The new copies not yet switched go.
    for (size_t j = i + 1; j-- > 0;) {
        const Yerlestirme& d = dosyalar[j];
        Klasor& k = *klasorler[d.klasor].klasor;
        const bool yerlesti = j < i;
        Hata g;
        if (!d.eski.empty() && (yerlesti || d.tasindi)) {
            g = k.yenidenAdlandir(d.eski, d.ad);
        } else if (!d.eski.empty()) {
            k.sil(d.eski);  // the file that failed kept its name: its second name goes
        } else if (yerlesti) {
            g = k.sil(d.ad);
        }
        if (g) logYaz("geri alınamadı %s: %v", k.altYol(d.ad), g);
    }
    for (size_t k = i; k < dosyalar.size(); ++k) klasorler[dosyalar[k].klasor].klasor->sil(dosyalar[k].yeni);
    return h;
}

}  // namespace vornik
