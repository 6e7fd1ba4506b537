// Removing the add-in: what the embedded payload names and files with the
// add-in's extensions go; a folder that still holds other files stays.
#include <algorithm>

#include "kurulum.h"
#include "yol.h"

namespace vornik {

Kurulum::KaldirmaSonucu Kurulum::dagitimiKaldir(Klasor& hedef, const std::vector<Girdi>& hedefGirdileri) {
    KaldirmaSonucu s;
    const auto dagitim = std::find_if(hedefGirdileri.begin(), hedefGirdileri.end(),
                                      [&](const Girdi& g) { return adlarAyniMi(g.ad, ayar_.dagitim); });
    if (dagitim == hedefGirdileri.end()) return s;
    s.kuruluydu = true;
    const std::string dagitimYolu = hedef.altYol(ayar_.dagitim);
    if (dagitim->bag) {
        s.hata = bagHatasi("open", dagitimYolu);
        return s;
    }
    if (!dagitim->klasor) {
        s.hata = Hata::yeni("open " + dagitimYolu + ": not a directory");
        return s;
    }
    auto hatayiTut = [&s](Hata h) {
        if (h && !s.hata) s.hata = std::move(h);
    };

    // The distribution folder and the payload's folders that stand in it, each
    // held open, with its path in the tree ("payload", "payload/alt", ...) and its
    // parent. A link where a folder belongs is removed as itself.
    struct KaldirilanKlasor {
        std::unique_ptr<Klasor> klasor;
        std::string agacYolu;
        size_t ust;
        std::vector<Girdi> girdiler;
    };
    std::vector<KaldirilanKlasor> klasorler;
    {
        Sonuc<std::unique_ptr<Klasor>> d = hedef.klasorAc(dagitim->ad);
        if (d.hata) {
            s.hata = d.hata;
            return s;
        }
        klasorler.push_back({std::move(d.deger), "payload", 0, {}});
    }
    auto listeyiAl = [&](KaldirilanKlasor& k) {
        Sonuc<std::vector<Girdi>> g = k.klasor->listele();
        hatayiTut(g.hata);
        k.girdiler = std::move(g.deger);
        return !g.hata;
    };
    listeyiAl(klasorler[0]);
    payload_.gez([&](std::string_view yol, std::string_view ad, bool klasor) -> Hata {
        if (!klasor || yol == "payload") return {};
        // Only folders whose parent is one of ours: nothing below a link or a file.
        const std::string_view ust = yol.substr(0, yol.rfind('/'));
        const auto ustu = std::find_if(klasorler.begin(), klasorler.end(),
                                       [&](const KaldirilanKlasor& k) { return k.agacYolu == ust; });
        if (ustu == klasorler.end()) return {};
        const size_t u = static_cast<size_t>(ustu - klasorler.begin());
        for (const Girdi& g : klasorler[u].girdiler) {
            if (!adlarAyniMi(g.ad, ad)) continue;
            if (g.bag) {
                hatayiTut(klasorler[u].klasor->agacSil(g.ad));
            } else if (g.klasor) {
                Sonuc<std::unique_ptr<Klasor>> k = klasorler[u].klasor->klasorAc(g.ad);
                if (k.hata) {
                    hatayiTut(k.hata);
                } else {
                    klasorler.push_back({std::move(k.deger), std::string(yol), u, {}});
                    listeyiAl(klasorler.back());
                }
            }
        }
        return {};
    });

    // Files: those the payload names, then at the top also the add-in's leftover
    // kinds, and anywhere the temporary files of an interrupted installation.
    for (KaldirilanKlasor& k : klasorler) {
        for (const Girdi& g : k.girdiler) {
            if (g.klasor) continue;
            const bool bizim = payload_.varMi(k.agacYolu + "/" + g.ad) || geciciDosyaMi(g.ad) ||
                               (k.agacYolu == "payload" && eklentiDosyasiMi(g.ad));
            // A link goes as itself; one already removed above is no error.
            if (bizim) hatayiTut(g.bag ? k.klasor->agacSil(g.ad) : k.klasor->sil(g.ad));
        }
    }

    // Folders, deepest first, where nothing else is left in them; each is closed
    // before its parent removes it.
    for (size_t i = klasorler.size(); i-- > 0;) {
        KaldirilanKlasor& k = klasorler[i];
        const Sonuc<std::vector<Girdi>> kalan = k.klasor->listele();
        const std::string ad(sonEleman(k.klasor->yol()));
        const bool bos = !kalan.hata && kalan.deger.empty();
        k.klasor.reset();
        if (!bos) {
            if (i == 0) s.klasorKaldi = true;
            continue;
        }
        hatayiTut(i == 0 ? hedef.sil(dagitim->ad) : klasorler[k.ust].klasor->sil(ad));
    }
    return s;
}

int Kurulum::kaldirmayiYap(const std::vector<std::string>& hedefler) {
    std::vector<std::string> hatalar, kalanlar;
    int kaldirilan = 0;
    for (const std::string& hedef : hedefler) {
        const std::string dagitimKlasoru = yolBirlestir(hedef, ayar_.dagitim);
        // A Startup folder that cannot be opened and read fails its target: the
        // add-in may well be there.
        KaldirmaSonucu k;
        Sonuc<std::unique_ptr<Klasor>> t = hedefiAc(hedef);
        Sonuc<std::vector<Girdi>> girdiler;
        if (!t.hata) girdiler = listele(*t.deger);
        if (t.hata || girdiler.hata) {
            k.hata = t.hata ? t.hata : girdiler.hata;
        } else {
            eskiKlasorleriSil(*t.deger, girdiler.deger);
            k = dagitimiKaldir(*t.deger, girdiler.deger);
        }
        if (k.hata) {
            logYaz("KALDIRMA HATASI %s: %v", dagitimKlasoru, k.hata);
            hatalar.push_back(dagitimKlasoru + " : " + k.hata.metin);
        } else if (!k.kuruluydu) {
            logYaz("kurulu değil: %s", dagitimKlasoru);
        } else {
            if (k.klasorKaldi) {
                logYaz("klasör kaldı, eklentiye ait olmayan dosyalar içeriyor: %s", dagitimKlasoru);
                kalanlar.push_back(dagitimKlasoru);
            }
            logYaz("kaldırıldı: %s", dagitimKlasoru);
            ++kaldirilan;
        }
    }

    // The entry, then its copy, once the add-in is gone from every folder; a
    // failure keeps it, so that the user can try again. Per machine needs the
    // rights; the user's own is not the elevated copy's (it may run as another
    // administrator).
    bool kayitKaldirildi = false;
    if (hatalar.empty()) {
        for (KayitKoku kapsam : {KayitKoku::makine, KayitKoku::kullanici}) {
            if (kapsam == KayitKoku::makine ? !yonetici() : yukseltilmis) continue;
            kayitKaldirildi = kayitKaldirildi || kayitVar(kapsam);
            if (Hata h = kaydiKaldir(kapsam)) {
                logYaz("UYGULAMA KAYDI HATASI: %v", h);
                hatalar.push_back("Uygulamalar listesi kaydı : " + h.metin);
            }
        }
    }

    if (!hatalar.empty()) {
        std::string m = "Kaldırmada hata oluştu:";
        for (const std::string& h : hatalar) m += "\n" + h;
        m += "\n\n"
             "Alphacam AÇIKSA kapatıp kaldırmayı yeniden çalıştırın (açık eklenti dosyaları kilitlidir). "
             "Hata sürerse kaldırmayı sağ tık > 'Yönetici olarak çalıştır' ile başlatın.";
        mesaj(m, stilHata);
        nedenKoy(hataNedeni("kaldırmada hata", hatalar));
        return 1;
    }
    if (kaldirilan == 0 && !kayitKaldirildi) {
        mesaj(urunAdi() + " bu bilgisayarda kurulu değil; kaldırılacak bir şey bulunamadı.", stilBilgi);
        return 0;
    }
    std::string tamam = urunAdi() + " kaldırıldı";
    if (kaldirilan > 1) tamam += bicimle(" (%d Alphacam kurulumundan)", {kaldirilan});
    tamam += ".";
    if (!kalanlar.empty()) {
        tamam += "\n\nEklentiye ait olmayan dosyalar içerdiği için yerinde bırakılan klasörler:";
        for (const std::string& k : kalanlar) tamam += "\n" + k;
    }
    mesaj(tamam, stilBilgi);
    return 0;
}

}  // namespace vornik
