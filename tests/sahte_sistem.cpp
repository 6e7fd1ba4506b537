#include "sahte_sistem.h"

#include "metin.h"
#include "yol.h"

namespace vornik {

namespace {

Hata hata(std::string_view islem, std::string_view yol, std::string_view mesaj) {
    return Hata::yeni(std::string(islem) + " " + std::string(yol) + ": " + std::string(mesaj));
}

}  // namespace

SahteSistem::SahteSistem() {
    klasorEkle("C:\\");
}

std::string SahteSistem::duzYol(std::string_view yol) {
    std::string y(yol);
    if (y.starts_with("\\\\?\\UNC\\")) {
        y = "\\\\" + y.substr(8);
    } else if (y.starts_with("\\\\?\\")) {
        y = y.substr(4);
    }
    // Relative paths are taken from the working folder.
    if (birimUzunlugu(y) == 0 && !y.starts_with("\\")) return yolBirlestir(calismaKlasoru, y);
    return yolTemizle(y);
}

std::string SahteSistem::katla(std::string_view y) {
    std::string k;
    for (size_t i = 0; i < y.size();) {
        const KodNoktasi n = kodNoktasiOku(y, i);
        kodNoktasiEkle(k, n.gecerli ? harfKatla(n.deger) : n.deger);
        i += n.uzunluk;
    }
    return k;
}

std::string SahteSistem::yer(std::string_view yol, bool sonunuIzle) const {
    const std::string y = duzYol(yol);
    size_t i = birimUzunlugu(y);
    if (i < y.size() && y[i] == '\\') ++i;
    std::string simdiki = y.substr(0, i);
    while (i < y.size()) {
        size_t j = y.find('\\', i);
        if (j == std::string::npos) j = y.size();
        std::string sonraki = yolBirlestir(simdiki, y.substr(i, j - i));
        if (j < y.size() || sonunuIzle) {
            for (int zincir = 0; zincir < 32; ++zincir) {
                auto it = dugumler_.find(katla(sonraki));
                if (it == dugumler_.end() || !it->second.bag) break;
                sonraki = duzYol(*it->second.bag);
            }
        }
        simdiki = std::move(sonraki);
        i = j + 1;
    }
    return simdiki;
}

SahteSistem::Dugum* SahteSistem::bul(std::string_view yol, bool sonunuIzle) {
    auto it = dugumler_.find(anahtar(yol, sonunuIzle));
    return it == dugumler_.end() ? nullptr : &it->second;
}

const SahteSistem::Dugum* SahteSistem::bul(std::string_view yol, bool sonunuIzle) const {
    auto it = dugumler_.find(anahtar(yol, sonunuIzle));
    return it == dugumler_.end() ? nullptr : &it->second;
}

bool SahteSistem::ustKlasorVarMi(std::string_view yol) const {
    const Dugum* u = bul(ustKlasor(yer(yol, false)));
    return u && u->klasor;
}

bool SahteSistem::yazilamazMi(std::string_view yol) const {
    const std::string k = anahtar(ustKlasor(yer(yol, false)));
    for (const std::string& y : yazilamaz_) {
        if (k == y) return true;
    }
    return false;
}

Hata SahteSistem::arizaVarMi(std::string_view islem, std::string_view yol) {
    if (!ariza) return {};
    std::string m = ariza(islem, yol);
    if (m.empty()) return {};
    return hata(islem, yol, m);
}

void SahteSistem::klasorEkle(std::string_view yol) {
    const std::string y = duzYol(yol);
    const std::string ust = ustKlasor(y);
    if (ust != y) klasorEkle(ust);
    if (!bul(y)) dugumler_[katla(y)] = Dugum{y, true, {}, {}};
}

void SahteSistem::dosyaEkle(std::string_view yol, std::string_view icerik) {
    const std::string y = duzYol(yol);
    klasorEkle(ustKlasor(y));
    dugumler_[katla(y)] = Dugum{y, false, std::make_shared<std::string>(icerik), {}};
}

void SahteSistem::bagEkle(std::string_view yol, std::string_view hedef) {
    const std::string y = yer(yol, false);
    dugumler_[katla(y)] = Dugum{y, false, {}, std::string(hedef)};
}

void SahteSistem::kayitMetniKoy(KayitKoku kok, std::string_view a, std::u16string_view metin, uint32_t tur) {
    std::string bayt;
    for (char16_t c : metin) {
        bayt += static_cast<char>(c & 0xFF);
        bayt += static_cast<char>(c >> 8);
    }
    kayit[{kok, std::string(a)}] = KayitDegeri{tur, bayt};
}

bool SahteSistem::varMi(std::string_view yol) const {
    return bul(yol) != nullptr;
}

bool SahteSistem::klasorMu(std::string_view yol) const {
    const Dugum* d = bul(yol);
    return d && d->klasor;
}

std::string SahteSistem::icerik(std::string_view yol) const {
    const Dugum* d = bul(yol);
    return d && d->icerik ? *d->icerik : std::string();
}

std::vector<std::string> SahteSistem::tumYollar() const {
    std::vector<std::string> v;
    for (const auto& [k, d] : dugumler_) v.push_back(d.yol);
    return v;
}

std::optional<KayitDegeri> SahteSistem::kayitVarsayilanDegeri(KayitKoku kok, std::string_view a) {
    auto it = kayit.find({kok, std::string(a)});
    if (it == kayit.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> SahteSistem::ortamDegiskeni(std::string_view ad) {
    auto it = ortam.find(std::string(ad));
    if (it == ortam.end()) return std::nullopt;
    return it->second;
}

Sonuc<std::vector<Girdi>> SahteSistem::klasorListele(std::string_view yol) {
    if (Hata h = arizaVarMi("open", yol)) return {{}, h};
    const Dugum* d = bul(yol);
    if (!d) return {{}, hata("open", yol, bulunamadi)};
    if (!d->klasor) return {{}, hata("open", yol, "The directory name is invalid.")};
    const std::string k = katla(d->yol);
    Sonuc<std::vector<Girdi>> s;
    for (const auto& [ak, alt] : dugumler_) {
        if (ak != k && katla(ustKlasor(alt.yol)) == k) {
            s.deger.push_back({std::string(sonEleman(alt.yol)), alt.klasor, alt.bag.has_value(),
                               alt.icerik ? alt.icerik->size() : 0});
        }
    }
    return s;
}

Sonuc<bool> SahteSistem::yolSorgula(std::string_view yol) {
    if (Hata h = arizaVarMi("stat", yol)) return {false, h};
    const Dugum* d = bul(yol);
    if (!d) return {false, hata("stat", yol, bulunamadi)};
    return {d->klasor, {}};
}

Sonuc<YolTuru> SahteSistem::yolTuru(std::string_view yol) {
    if (Hata h = arizaVarMi("lstat", yol)) return {YolTuru::yok, h};
    const Dugum* d = bul(yol, false);
    if (!d) return {YolTuru::yok, {}};
    if (d->bag) return {YolTuru::bag, {}};
    return {d->klasor ? YolTuru::klasor : YolTuru::dosya, {}};
}

Hata SahteSistem::klasorYap(std::string_view yol) {
    if (Hata h = arizaVarMi("mkdir", yol)) return h;
    if (bul(yol, false)) return hata("mkdir", yol, "Cannot create a file when that file already exists.");
    if (!ustKlasorVarMi(yol)) return hata("mkdir", yol, "The system cannot find the path specified.");
    if (yazilamazMi(yol)) return hata("mkdir", yol, erisimYok);
    const std::string y = yer(yol, false);
    dugumler_[katla(y)] = Dugum{y, true, {}, {}};
    degisiklikler.push_back("mkdir " + std::string(yol));
    return {};
}

Hata SahteSistem::yeniDosyaYaz(std::string_view yol, std::span<const std::byte> veri) {
    if (Hata h = arizaVarMi("open", yol)) return h;
    if (!ustKlasorVarMi(yol)) return hata("open", yol, "The system cannot find the path specified.");
    if (bul(yol, false)) return hata("open", yol, "The file exists.");
    if (yazilamazMi(yol)) return hata("open", yol, erisimYok);
    const std::string y = yer(yol, false);
    Dugum& d = dugumler_[katla(y)] = Dugum{y, false, std::make_shared<std::string>(), {}};
    degisiklikler.push_back("write " + std::string(yol));
    // A failed write leaves what was written before it, as a full disk does.
    if (Hata h = arizaVarMi("write", yol)) return h;
    d.icerik->assign(reinterpret_cast<const char*>(veri.data()), veri.size());
    return {};
}

Hata SahteSistem::yenidenAdlandir(std::string_view eski, std::string_view yeni) {
    const std::string ikisi = std::string(eski) + " " + std::string(yeni);
    if (Hata h = arizaVarMi("rename", ikisi)) return h;
    const Dugum* e = bul(eski, false);
    if (!e) return hata("rename", ikisi, bulunamadi);
    if (!ustKlasorVarMi(yeni)) return hata("rename", ikisi, "The system cannot find the path specified.");
    const Dugum* y = bul(yeni, false);
    if ((y && y->klasor) || yazilamazMi(yeni) || yazilamazMi(eski)) return hata("rename", ikisi, erisimYok);
    const std::string ek = katla(e->yol);
    const std::string yy = yer(yeni, false);
    dugumler_.erase(katla(yy));
    // The node and, for a folder, everything below it take the new name.
    std::vector<Dugum> tasinan;
    for (auto it = dugumler_.begin(); it != dugumler_.end();) {
        if (it->first == ek || it->first.starts_with(ek + "\\")) {
            tasinan.push_back(std::move(it->second));
            tasinan.back().yol = yy + tasinan.back().yol.substr(ek.size());
            it = dugumler_.erase(it);
        } else {
            ++it;
        }
    }
    for (Dugum& d : tasinan) dugumler_[katla(d.yol)] = std::move(d);
    degisiklikler.push_back("rename " + ikisi);
    return {};
}

Sonuc<bool> SahteSistem::icerikAyniMi(std::string_view yol, std::span<const std::byte> veri) {
    if (Hata h = arizaVarMi("read", yol)) return {false, h};
    const Dugum* d = bul(yol, false);
    if (!d) return {false, hata("open", yol, bulunamadi)};
    if (d->klasor || d->bag) return {false, {}};
    okunanlar.push_back(std::string(yol));
    return {*d->icerik == std::string_view(reinterpret_cast<const char*>(veri.data()), veri.size()), {}};
}

Hata SahteSistem::ikinciAdVer(std::string_view yol, std::string_view ad) {
    const std::string ikisi = std::string(yol) + " " + std::string(ad);
    if (Hata h = arizaVarMi("link", ikisi)) return h;
    const Dugum* d = bul(yol, false);
    if (!d) return hata("link", ikisi, bulunamadi);
    if (d->klasor || d->bag) return hata("link", ikisi, erisimYok);
    if (bul(ad, false)) return hata("link", ikisi, "Cannot create a file when that file already exists.");
    if (!ustKlasorVarMi(ad) || yazilamazMi(ad)) return hata("link", ikisi, erisimYok);
    const std::string y = yer(ad, false);
    dugumler_[katla(y)] = Dugum{y, false, d->icerik, {}};
    degisiklikler.push_back("link " + ikisi);
    return {};
}

Hata SahteSistem::dosyayaEkle(std::string_view yol, std::string_view veri) {
    if (Hata h = arizaVarMi("append", yol)) return h;
    if (!ustKlasorVarMi(yol)) return hata("open", yol, "The system cannot find the path specified.");
    Dugum* d = bul(yol, false);
    // A link, or a second name of another file, is refused as by the real log.
    if (d && (d->klasor || d->bag || d->icerik.use_count() > 1)) return hata("open", yol, erisimYok);
    if (!d) {
        const std::string y = yer(yol, false);
        d = &(dugumler_[katla(y)] = Dugum{y, false, std::make_shared<std::string>(), {}});
    }
    *d->icerik += veri;
    return {};
}

Hata SahteSistem::bosDosyaOlustur(std::string_view yol) {
    if (Hata h = arizaVarMi("create", yol)) return h;
    if (!ustKlasorVarMi(yol)) return hata("open", yol, "The system cannot find the path specified.");
    if (yazilamazMi(yol)) return hata("open", yol, erisimYok);
    const std::string y = yer(yol, true);
    dugumler_[katla(y)] = Dugum{y, false, std::make_shared<std::string>(), {}};
    degisiklikler.push_back("create " + std::string(yol));
    return {};
}

Hata SahteSistem::dosyaSil(std::string_view yol) {
    if (Hata h = arizaVarMi("remove", yol)) return h;
    const Dugum* d = bul(yol, false);
    if (!d) return hata("remove", yol, bulunamadi);
    if (d->klasor) return hata("remove", yol, erisimYok);
    dugumler_.erase(anahtar(yol, false));
    degisiklikler.push_back("remove " + std::string(yol));
    return {};
}

Hata SahteSistem::agacSil(std::string_view yol) {
    if (Hata h = arizaVarMi("removeall", yol)) return h;
    const std::string k = anahtar(yol, false);
    if (!dugumler_.count(k)) return {};
    for (auto it = dugumler_.begin(); it != dugumler_.end();) {
        const bool altinda = it->first == k || it->first.starts_with(k + "\\");
        it = altinda ? dugumler_.erase(it) : std::next(it);
    }
    degisiklikler.push_back("removeall " + std::string(yol));
    return {};
}

Hata SahteSistem::klasorSil(std::string_view yol) {
    if (Hata h = arizaVarMi("rmdir", yol)) return h;
    const Dugum* d = bul(yol, false);
    if (!d) return hata("remove", yol, bulunamadi);
    if (!d->klasor || d->bag) return hata("remove", yol, "The directory name is invalid.");
    const std::string k = katla(d->yol);
    for (const auto& [ak, alt] : dugumler_) {
        if (ak.starts_with(k + "\\")) return hata("remove", yol, "The directory is not empty.");
    }
    if (yazilamazMi(yol)) return hata("remove", yol, erisimYok);
    dugumler_.erase(k);
    degisiklikler.push_back("rmdir " + std::string(yol));
    return {};
}

Sonuc<std::string> SahteSistem::mutlakYol(std::string_view yol) {
    if (Hata h = arizaVarMi("abs", yol)) return {{}, h};
    if (birimUzunlugu(yol) > 0 && yol.size() > 2 && (yol[2] == '\\' || birimUzunlugu(yol) > 2)) {
        return {yolTemizle(yol), {}};
    }
    return {yolBirlestir(calismaKlasoru, yol), {}};
}

std::vector<std::string> SahteSistem::surecAdlari() {
    if (surecler.empty()) return {};
    std::vector<std::string> v = surecler.front();
    if (surecler.size() > 1) surecler.pop_front();
    return v;
}

int SahteSistem::mesajKutusu(std::string_view metin, std::string_view baslik, unsigned stil) {
    kutular.push_back({std::string(metin), std::string(baslik), stil});
    if (cevaplar.empty()) return 1;
    const int c = cevaplar.front();
    cevaplar.pop_front();
    return c;
}

YukseltmeSonucu SahteSistem::yoneticiOlarakCalistir(std::string_view p, std::string_view parametreler) {
    yukseltmeCagrilari.push_back(std::string(p) + " " + std::string(parametreler));
    return yukseltme;
}

KilitSonucu SahteSistem::kilitAl(std::string_view ad, uint32_t beklemeMs) {
    kilitIstekleri.push_back(bicimle("%s %d", {ad, beklemeMs}));
    if (kilitCevaplari.empty()) return KilitSonucu::alindi;
    const KilitSonucu s = kilitCevaplari.front();
    kilitCevaplari.pop_front();
    return s;
}

}  // namespace vornik
