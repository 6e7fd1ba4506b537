// Write access to the Startup folders, and the restart with administrator rights.
#include "kurulum.h"
#include "yol.h"

namespace vornik {

std::optional<int> Kurulum::yazmaIzniAsamasi(const std::vector<std::string>& hedefler) {
    bool hepsi = true;
    for (const std::string& hedef : hedefler) {
        if (!yazilabilirMi(hedef)) {
            logYaz("yazma izni YOK: %s", hedef);
            hepsi = false;
        }
    }
    // An entry per machine, and its copy under Program Files, are changed with
    // administrator rights only: without them the run would leave it stale.
    if (!yonetici() && kayitVar(KayitKoku::makine)) {
        logYaz("yazma izni YOK: %s", kayitYolu(KayitKoku::makine));
        hepsi = false;
    }
    if (hepsi) return std::nullopt;
    logYaz("yönetici gerekiyor → yükseltme");
    return yoneticiOlarakBaslat(hedefler);
}

bool Kurulum::yazilabilirMi(std::string_view klasor) {
    // A folder that does not exist yet is judged by its nearest existing ancestor.
    std::string k(klasor);
    while (!k.empty()) {
        if (klasorVarMi(k)) break;
        std::string ust = ustKlasor(k);
        if (ust == k) return false;
        k = std::move(ust);
    }
    // The probe only makes and removes a file of its own, by handle: it may follow
    // a link, and leaves refusing one to the installation itself.
    Sonuc<std::unique_ptr<Klasor>> acik = os_.klasorAc(k, true);
    if (acik.hata) return false;
    const std::string deneme = bicimle("vornik-yazma-testi-%d.tmp", {os_.simdiNs()});
    const bool yazildi = !acik.deger->yeniDosyaYaz(deneme, {});
    acik.deger->sil(deneme);  // also after a failed write, which may have made it
    return yazildi;
}

std::string argumanTirnakla(std::string_view arguman) {
    std::string t = "\"";
    size_t tersBolu = 0;
    for (const char c : arguman) {
        if (c == '\\') {
            ++tersBolu;
            continue;
        }
        t.append(c == '"' ? 2 * tersBolu + 1 : tersBolu, '\\');
        t += c;
        tersBolu = 0;
    }
    t.append(2 * tersBolu, '\\');
    return t + '"';
}

int Kurulum::yoneticiOlarakBaslat(const std::vector<std::string>& hedefler) {
    if (sessiz) {
        logYaz("(sessiz) yönetici yükseltmesi atlandı — çıkış 2");
        return 2;
    }
    // What would be elevated must be this very program.
    if (kimlikKanitsiz_) {
        mesaj(kimlikMesaji, stilHata);
        return 1;
    }
    constexpr std::string_view baslatilamadi = "Kurulum kendini yönetici olarak başlatamadı: ";
    const Sonuc<std::string> program = os_.programYolu();
    if (program.hata) {
        mesaj(std::string(baslatilamadi) + program.hata.metin, stilHata);
        return 1;
    }
    // The copy is not handed the path given with /LOG= (see kur). It is told which
    // folders this process needs written, only to report those it does not find.
    if (!secilenLog_.empty()) logYaz("yükseltilmiş kopyanın logu: %s", varsayilanLogDosyasi());
    std::string parametreler = kaldir ? "/yukselt /kaldir" : "/yukselt";
    for (const std::string& hedef : hedefler) parametreler += " " + argumanTirnakla("/hedef=" + hedef);
    const YukseltmeSonucu s = os_.yoneticiOlarakCalistir(program.deger, parametreler);
    switch (s.durum) {
        case YukseltmeSonucu::Durum::bitti:
            yukseltmeYapildi_ = true;
            return static_cast<int>(s.kod);
        case YukseltmeSonucu::Durum::reddedildi:
            logYaz("yükseltme reddedildi: UAC sorusuna 'Hayır' denildi");
            mesaj(kaldir
                      ? "Bu Alphacam'in Startup klasörü (Program Files) için YÖNETİCİ izni gerekir; izin verilmediği "
                        "için kaldırma yapılamadı.\n"
                        "\n"
                        "Kaldırmayı yeniden çalıştırıp UAC sorusuna 'Evet' deyin."
                      : "Bu Alphacam'in Startup klasörü (Program Files) için YÖNETİCİ izni gerekir; izin verilmediği "
                        "için kurulum yapılamadı.\n"
                        "\n"
                        "Kurulumu yeniden çalıştırıp UAC sorusuna 'Evet' deyin.",
                  stilHata);
            return 1;
        case YukseltmeSonucu::Durum::baslamadi:
            logYaz("YÜKSELTME HATASI: %v", s.hata);
            mesaj(std::string(baslatilamadi) + s.hata.metin +
                      "\n\nYönetici yükseltmesini bir ilke engelliyor ya da yönetici kurulum dosyasına erişemiyor "
                      "olabilir (ağ sürücüsü). Kurulumu yerel bir klasöre kopyalayıp yeniden çalıştırın ya da BT "
                      "biriminizden dağıtmasını isteyin.",
                  stilHata);
            return 1;
        default: {
            // Started, but whether it did its work is unknown.
            const std::string neden =
                s.durum == YukseltmeSonucu::Durum::tutamacYok ? "Windows süreç tutamacı vermedi" : s.hata.metin;
            logYaz("YÜKSELTME HATASI: yükseltilmiş kopyanın sonucu alınamadı: %s", neden);
            mesaj("Yönetici olarak başlatılan kopyanın sonucu alınamadı: " + neden, stilHata);
            return 1;
        }
    }
}

bool Kurulum::istenenHedeflerBulundu(const std::vector<std::string>& hedefler) {
    // Compared as cleaned strings only: a folder the first process names is never
    // opened here (a \\host path would send the administrator's credentials out).
    std::vector<std::string> eksikler;
    if (istenenHedeflerSiniriAsti) {
        eksikler.push_back(bicimle("(liste sınırı aşıyor: en çok %d klasör, her biri en çok %d bayt)",
                                   {istenenHedefSiniri, istenenHedefUzunlukSiniri}));
        logYaz("YÜKSELTİLMİŞ KOPYA: %s", eksikler.back());
    }
    for (const std::string& istenen : istenenHedefler) {
        bool bulundu = false;
        for (const std::string& hedef : hedefler)
            bulundu = bulundu || harfDuyarsizEsitMi(yolTemizle(istenen), yolTemizle(hedef));
        if (bulundu) continue;
        eksikler.push_back(tirnakla(istenen));  // control characters escaped
        logYaz("YÜKSELTİLMİŞ KOPYA BULAMADI: %s", eksikler.back());
    }
    if (eksikler.empty()) return true;
    std::string m = "Yönetici olarak çalışan kopya şu Startup klasörlerini bulamadı:";
    for (const std::string& e : eksikler) m += "\n" + e;
    m += "\n\nBunlar başka bir kullanıcının ayarlarında ya da bağlı bir ağ sürücüsünde olabilir. Kurulumu, "
         "ayarlarında bu klasörler olan yönetici olarak çalıştırın ya da dağıtım aracıyla kurun.";
    mesaj(m, stilHata);
    return false;
}

}  // namespace vornik
