// Removing what earlier releases left: their folders, and add-in files that the
// new release no longer carries. Nothing here can fail a target.
#include "kurulum.h"
#include "yol.h"

namespace vornik {

namespace {

constexpr std::string_view eklentiUzantilari[] = {".arb", ".bmp", ".eng", ".exe", ".stl", ".txt", ".vbs"};

std::string_view uzanti(std::string_view ad) {
    const size_t nokta = ad.rfind('.');
    const size_t ayirici = ad.find_last_of("\\/");
    if (nokta == std::string_view::npos || (ayirici != std::string_view::npos && ayirici > nokta)) return {};
    return ad.substr(nokta);
}

bool yalnizBoslukMu(std::string_view m) {
    return bosluklariKirp(m).empty();
}

}  // namespace

bool eklentiDosyasiMi(std::string_view ad) {
    const std::string_view uz = uzanti(ad);
    for (std::string_view e : eklentiUzantilari) {
        if (adlarAyniMi(uz, e)) return true;
    }
    return false;
}

void Kurulum::eskiKlasorleriSil(Klasor& hedef, const std::vector<Girdi>& girdiler) {
    std::string_view kalan = ayar_.eski;
    for (;;) {
        const size_t bar = kalan.find('|');
        const std::string_view ad = kalan.substr(0, bar);
        // A name Windows takes for the distribution folder's never removes it.
        if (!ad.empty() && !adlarAyniMi(ad, ayar_.dagitim) && !yalnizBoslukMu(ad)) {
            for (const Girdi& g : girdiler) {
                if (!g.klasor || !adlarAyniMi(g.ad, ad)) continue;
                if (Hata h = hedef.agacSil(g.ad)) {
                    logYaz("eski klasör silinemedi %q: %v", ad, h);
                } else {
                    logYaz("eski klasör silindi: %q", ad);
                }
            }
        }
        if (bar == std::string_view::npos) break;
        kalan.remove_prefix(bar + 1);
    }
}

void Kurulum::artiklariSil(Klasor& klasor) {
    const Sonuc<std::vector<Girdi>> girdiler = listele(klasor);
    if (girdiler.hata) return;
    for (const Girdi& g : girdiler.deger) {
        // A release's file under another letter case is that file, not a leftover.
        if (g.klasor || !eklentiDosyasiMi(g.ad) || payload_.varMi("payload/" + g.ad)) continue;
        if (!klasor.sil(g.ad)) logYaz("eski dosya silindi: %s", g.ad);
    }
}

}  // namespace vornik
