/*
 * Plays Windows for the tests in memory: nodes keyed by folded path stand for the disk, a map of
 * values for the registry, and queues filled by a test answer for processes, message boxes and
 * locks. A path is flattened by duzYol, led through short names and links by yer and folded by
 * katla before its node is looked up. Operations of the program under test mostly ask arizaVarMi
 * first, so a test can fail them or change the tree just before, then act and note the change in
 * degisiklikler. An open folder is tied to a node's kimlik instead of its path, so tasi may move
 * the node under it. Held files are let go by counted calls of bekle, with no real time passing.
 */
#include "sahte_sistem.h"

#include <algorithm>

#include "metin.h"
#include "yol.h"

namespace vornik {

namespace {

// The error counts as "not there" by its text alone, so a failure that a test injects with the
// bulunamadi text is taken for a missing path too.
Hata hata(std::string_view islem, std::string_view yol, std::string_view mesaj) {
    Hata h = Hata::yeni(std::string(islem) + " " + std::string(yol) + ": " + std::string(mesaj));
    h.yok = mesaj == SahteSistem::bulunamadi;
    return h;
}

}  // namespace

SahteSistem::SahteSistem() {
    klasorEkle("C:\\");
    // The known folders every machine has.
    for (const auto& [k, yol] : bilinen) klasorEkle(yol);
}

std::string SahteSistem::duzYol(std::string_view yol) {
    std::string y(yol);
    // This longer prefix has to be tried first: the shorter one matches it as well and would leave
    // "UNC\sunucu\pay" in place of "\\sunucu\pay".
    if (y.starts_with("\\\\?\\UNC\\")) {
        y = "\\\\" + y.substr(8);
    } else if (y.starts_with("\\\\?\\")) {
        y = y.substr(4);
    }
    // Relative paths are taken from the working folder.
    if (birimUzunlugu(y) == 0 && !y.starts_with("\\")) return yolBirlestir(calismaKlasoru, y);
    return yolTemizle(y);
}

// The keys of dugumler_ and kisaAdlar_ are folded here, while a node's own yol keeps the spelling
// it was made with. A lookup with an unfolded path would miss.
std::string SahteSistem::katla(std::string_view y) {
    return adAnahtari(y);
}

// Walks the path one element at a time, so that a link or short name met early decides where the
// rest is looked for. With C:\b a link to D:\v, "C:\b\x.txt" gives "D:\v\x.txt". Without
// sonunuIzle the last element stays as it is, and "C:\b" names the link itself, as removing or
// replacing it needs. Elements that do not exist pass through unchanged, so the result also serves
// for a name about to be made.
std::string SahteSistem::yer(std::string_view yol, bool sonunuIzle) const {
    const std::string y = duzYol(yol);
    size_t i = birimUzunlugu(y);
    // The root keeps its backslash: for "C:\a" the walk starts with "C:\" in hand and "a" as the
    // first element.
    if (i < y.size() && y[i] == '\\') ++i;
    std::string simdiki = y.substr(0, i);
    while (i < y.size()) {
        size_t j = y.find('\\', i);
        if (j == std::string::npos) j = y.size();
        std::string sonraki = yolBirlestir(simdiki, y.substr(i, j - i));
        // Comes before the links, since a short name may stand for a link, whose node is stored
        // under the long name.
        if (auto k = kisaAdlar_.find(katla(sonraki)); k != kisaAdlar_.end()) sonraki = k->second;
        if (j < y.size() || sonunuIzle) {
            // A link may lead to another link. The limit of 32 ends a ring of links, which would
            // otherwise never finish. The target passes through duzYol alone, so a relative one is
            // taken from the working folder and links inside the target's own path are not
            // followed here.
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

// The pointer stays good while other nodes come and go, but not once this node is erased or moved:
// tasi takes nodes out and puts them back as new entries.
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

// Asks about the folder that holds the name, and about that one alone: with C:\a closed to
// writing, C:\a\x is refused but C:\a\b\x is not.
bool SahteSistem::yazilamazMi(std::string_view yol) const {
    const std::string k = anahtar(ustKlasor(yer(yol, false)));
    for (const std::string& y : yazilamaz_) {
        if (k == y) return true;
    }
    return false;
}

// On these volumes a removed name stays listed for as long as a program holds the file;
// tutuluyorsaBekleyenYap, sil and yenidenAdlandir behave differently there.
bool SahteSistem::exsizMi(std::string_view yol) const {
    const std::string y = yer(yol, false);
    const std::string birim = katla(y.substr(0, birimUzunlugu(y)));
    for (const std::string& b : exsizBirimler) {
        if (katla(b) == birim) return true;
    }
    return false;
}

// The hold is on the node, so it goes along when the file is renamed. It ends at the bekleme-th
// call of bekle: with 2, the first call leaves 1 and the second lets go. A path that does not
// exist holds nothing.
void SahteSistem::tut(std::string_view yol, int bekleme) {
    if (const Dugum* d = bul(yol, false)) tutulanlar_[d->kimlik] = bekleme;
}

// With each count set to 1, a single bekle lets go of everything. The counter is put back because
// this wait was the test's, not the program's.
void SahteSistem::birak() {
    for (auto& [k, kalan] : tutulanlar_) kalan = 1;
    bekle(0);
    --beklemeler;
}

// The duration is ignored; what counts is how often the program waited.
void SahteSistem::bekle(uint32_t) {
    ++beklemeler;
    for (auto it = tutulanlar_.begin(); it != tutulanlar_.end();) {
        if (--it->second > 0) {
            ++it;
            continue;
        }
        // The program lets go: a name removed meanwhile goes with it.
        std::erase_if(dugumler_, [&](const auto& e) { return e.second.kimlik == it->first && e.second.silinecek; });
        it = tutulanlar_.erase(it);
    }
}

// Held on such a volume, the node stays under its name, marked, until bekle drops the hold;
// otherwise the name goes at once, held or not. The key is taken first because d usually lies in
// the map, and must not be used after the erase.
void SahteSistem::tutuluyorsaBekleyenYap(const Dugum& d) {
    const std::string k = katla(d.yol);
    if (tutulanlar_.count(d.kimlik) && exsizMi(d.yol)) {
        dugumler_[k].silinecek = true;
    } else {
        dugumler_.erase(k);
    }
}

void SahteSistem::saltOkunurYap(std::string_view yol) {
    if (Dugum* d = bul(yol, false)) d->saltOkunur = true;
}

bool SahteSistem::saltOkunurMu(std::string_view yol) const {
    const Dugum* d = bul(yol, false);
    return d && d->saltOkunur;
}

// The hook runs before the failure is asked for and may change the tree, so callers look up their
// nodes after this call, not before. An empty text from ariza means the operation goes ahead.
Hata SahteSistem::arizaVarMi(std::string_view islem, std::string_view yol) {
    if (oncesinde) oncesinde(islem, yol);
    if (!ariza) return {};
    std::string m = ariza(islem, yol);
    if (m.empty()) return {};
    return hata(islem, yol, m);
}

// Parents are made first. The recursion ends at the root, whose parent is itself. A folder already
// there keeps its node, and with it its kimlik and whatever is held through it.
void SahteSistem::klasorEkle(std::string_view yol) {
    const std::string y = duzYol(yol);
    const std::string ust = ustKlasor(y);
    if (ust != y) klasorEkle(ust);
    if (!bul(y)) yeniDugum(y, true);
}

// Sets the scene for a test: no failure is asked for and no change noted. A file already there is
// replaced by a new node with a new kimlik, so holds on the old one do not pass over.
void SahteSistem::dosyaEkle(std::string_view yol, std::string_view icerik) {
    const std::string y = duzYol(yol);
    klasorEkle(ustKlasor(y));
    yeniDugum(y, false, std::make_shared<std::string>(icerik));
}

// The link is placed where its parent really lies; its target need not exist, now or later.
void SahteSistem::bagEkle(std::string_view yol, std::string_view hedef) {
    const std::string y = yer(yol, false);
    yeniDugum(y, false, {}, std::string(hedef));
}

// A junction is a link with two more marks, which klasorAc weighs when it is told not to follow
// links.
void SahteSistem::baglantiEkle(std::string_view yol, std::string_view hedef, bool yoneticiYapti) {
    Dugum& d = yeniDugum(yer(yol, false), false, {}, std::string(hedef));
    d.baglanti = true;
    d.yoneticinin = yoneticiYapti;
}

void SahteSistem::kisaAdEkle(std::string_view yol, std::string_view kisa) {
    const std::string uzun = yer(yol, false);
    kisaAdlar_[katla(ustKlasor(uzun) + "\\" + std::string(kisa))] = uzun;
}

// Contents written but not yet flushed keep their length and lose their bytes, as after a power
// cut. The string is shared, so a second name given to the file shows the zeros as well.
void SahteSistem::elektrikKesildi() {
    for (const std::shared_ptr<std::string>& icerik : diskteOlmayan_) icerik->assign(icerik->size(), '\0');
    diskteOlmayan_.clear();
}

// Stores the text under the key's unnamed value as UTF-16, low byte first: "ı" (U+0131) becomes
// the bytes 31 01. No closing NUL is added; a test that wants one puts it in metin.
void SahteSistem::kayitMetniKoy(KayitKoku kok, std::string_view a, std::u16string_view metin, uint32_t tur) {
    std::string bayt;
    for (char16_t c : metin) {
        bayt += static_cast<char>(c & 0xFF);
        bayt += static_cast<char>(c >> 8);
    }
    kayit[{kok, std::string(a), ""}] = KayitDegeri{tur, bayt};
}

// Shows a value as readable text for comparison. A missing value reads "(yok)", which
// yenidenBaslat relies on to tell that nothing is pending.
std::string SahteSistem::kayitMetni(KayitKoku kok, std::string_view a, std::string_view ad) const {
    auto it = kayit.find({kok, std::string(a), std::string(ad)});
    if (it == kayit.end()) return "(yok)";
    std::u16string s;
    for (size_t i = 0; i + 1 < it->second.veri.size(); i += 2) {
        // Each byte goes through unsigned char first: where char is signed, a low byte of 0x80 or
        // more would be extended with ones and overwrite the high byte.
        s += static_cast<char16_t>(static_cast<unsigned char>(it->second.veri[i]) |
                                   (static_cast<unsigned char>(it->second.veri[i + 1]) << 8));
    }
    if (it->second.tur == REG_DWORD_TURU) {
        uint32_t n = 0;
        // Low byte first: 01 02 00 00 gives 1 + 2 * 256 = 513. A value shorter than four bytes
        // reads as if filled up with zeros.
        for (size_t i = 0; i < 4 && i < it->second.veri.size(); ++i)
            n |= static_cast<uint32_t>(static_cast<unsigned char>(it->second.veri[i])) << (8 * i);
        return bicimle("%d", {n});
    }
    // Strings without their final NUL; the NULs between the strings of a list
    // shown as "|".
    while (!s.empty() && s.back() == 0) s.pop_back();
    for (char16_t& c : s) {
        if (c == 0) c = u'|';
    }
    return utf8e(s);
}

std::vector<std::string> SahteSistem::kayitAnahtarlari() const {
    std::vector<std::string> v;
    for (const auto& [k, d] : kayit) {
        std::string a = (std::get<0>(k) == KayitKoku::makine ? "HKLM\\" : "HKCU\\") + std::get<1>(k);
        // The map is ordered by root, then key, then value name, so the values of one key stand
        // side by side and comparing with the last entry is enough to list the key once.
        if (v.empty() || v.back() != a) v.push_back(a);
    }
    return v;
}

// Follows a link at the end, so a link whose target is missing does not exist here, though yolTuru
// reports it as a link.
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

// What tests compare before and after a run. Names waiting for removal are still in it; owner,
// read-only mark and kimlik are not, so a change in those alone goes unseen.
std::map<std::string, std::string> SahteSistem::goruntu() const {
    std::map<std::string, std::string> m;
    for (const auto& [k, d] : dugumler_) {
        // Links are asked about first: a link's node is not marked as a folder and has no content,
        // so taking it for a file would read through a null pointer.
        m[d.yol] = d.bag ? "bağ " + *d.bag : d.klasor ? "klasör" : *d.icerik;
    }
    return m;
}

std::optional<KayitDegeri> SahteSistem::kayitDegeri(KayitKoku kok, std::string_view a, std::string_view ad) {
    auto it = kayit.find({kok, std::string(a), std::string(ad)});
    if (it == kayit.end()) return std::nullopt;
    return it->second;
}

Hata SahteSistem::kayitYaz(KayitKoku kok, std::string_view a, std::span<const KayitYazimi> degerler) {
    const std::string yol = (kok == KayitKoku::makine ? "HKLM\\" : "HKCU\\") + std::string(a);
    // Asked once for the whole batch, so a failure leaves all the values as they were. Values of
    // the key that are not in the batch stay either way.
    if (Hata h = arizaVarMi("regset", yol)) return h;
    for (const KayitYazimi& d : degerler) kayit[{kok, std::string(a), d.ad}] = d.deger;
    degisiklikler.push_back("regset " + yol);
    return {};
}

Hata SahteSistem::kayitSil(KayitKoku kok, std::string_view a) {
    const std::string yol = (kok == KayitKoku::makine ? "HKLM\\" : "HKCU\\") + std::string(a);
    if (Hata h = arizaVarMi("regdelete", yol)) return h;
    const size_t once = kayit.size();
    // Takes the values of exactly this key; those of its subkeys stay. A key that is not there is
    // a success and leaves no entry in degisiklikler.
    std::erase_if(kayit, [&](const auto& e) { return std::get<0>(e.first) == kok && std::get<1>(e.first) == a; });
    if (kayit.size() != once) degisiklikler.push_back("regdelete " + yol);
    return {};
}

// Adds a pair of names to the registry's list of renames due at the next start, where an empty
// second name means removal. yenidenBaslat carries the list out.
Hata SahteSistem::yenidenBaslatmadaSil(std::string_view yol) {
    if (Hata h = arizaVarMi("movefile", yol)) return h;
    KayitDegeri& d = kayit[{KayitKoku::makine, std::string(bekleyenSilmeAnahtari), std::string(bekleyenSilmeDegeri)}];
    d.tur = REG_MULTI_SZ_TURU;
    // Without this the next name would follow the NUL that ends the list. For names a and b the
    // result is a, NUL, NUL, b, NUL, NUL, NUL: the pairs stay two names wide. On a value just made
    // there is nothing to take off.
    if (d.veri.size() >= 2) d.veri.resize(d.veri.size() - 2);  // the list's closing NUL
    for (char16_t c : utf16ya("\\??\\" + std::string(yol))) {
        d.veri += static_cast<char>(c & 0xFF);
        d.veri += static_cast<char>(c >> 8);
    }
    d.veri.append(6, '\0');  // the end of the name, an empty second name, the list's end
    degisiklikler.push_back("movefile " + std::string(yol));
    return {};
}

Hata SahteSistem::surecBaslat(std::string_view p, std::string_view parametreler) {
    if (Hata h = arizaVarMi("exec", p)) return h;
    baslatilanlar.push_back(std::string(p) + " " + std::string(parametreler));
    return {};
}

Hata SahteSistem::surecleriBekle(std::span<const uint64_t> tutamaclar) {
    if (Hata h = arizaVarMi("wait", "/bekle")) return h;
    beklenenSurecler.insert(beklenenSurecler.end(), tutamaclar.begin(), tutamaclar.end());
    // The process waited for has ended, so the lock it held while its box was open is free again
    // and kilitAl goes back to its queued answers.
    if (kutudaBekleyenKilitSahibi && std::ranges::count(tutamaclar, *kutudaBekleyenKilitSahibi)) {
        kutudaBekleyenKilitSahibi.reset();
    }
    return {};
}

void SahteSistem::yenidenBaslat() {
    const std::string liste = kayitMetni(KayitKoku::makine, bekleyenSilmeAnahtari, bekleyenSilmeDegeri);
    // Taken off before it is carried out, so a second restart does not repeat the removals.
    kayit.erase({KayitKoku::makine, std::string(bekleyenSilmeAnahtari), std::string(bekleyenSilmeDegeri)});
    if (liste == "(yok)") return;
    std::vector<std::string> adlar;
    // kayitMetni drops the closing NULs and shows the others as "|": two removals read "a||b" and
    // split into a, an empty name, and b. The empty name of the last pair is lost with the closing
    // NULs.
    for (size_t bas = 0;;) {
        const size_t son = liste.find('|', bas);
        adlar.push_back(liste.substr(bas, son - bas));
        if (son == std::string::npos) break;
        bas = son + 1;
    }
    for (size_t i = 0; i < adlar.size(); i += 2) {
        // A pair whose second name was cut off at the end of the list still counts as a removal,
        // hence the check of the size first.
        if (i + 1 < adlar.size() && !adlar[i + 1].empty()) continue;  // renames are not carried out here
        const std::string k = anahtar(adlar[i].substr(4), false);
        // A folder that still has something in it stays, so the list has to name the contents
        // before their folder.
        const bool dolu = std::ranges::any_of(dugumler_, [&](const auto& d) { return d.first.starts_with(k + "\\"); });
        if (!dolu) dugumler_.erase(k);
    }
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
        // The root is its own parent and would list itself without the first condition. Names
        // waiting for removal are listed too.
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
    if (!d) {
        Hata h = hata("stat", yol, bulunamadi);
        h.yok = true;
        return {false, h};
    }
    return {d->klasor, {}};
}

// The name itself is judged, without following it, so a link to a folder is a link here while
// klasorMu calls it a folder.
YolTuru SahteSistem::yolTuru(std::string_view yol) const {
    const Dugum* d = bul(yol, false);
    if (!d) return YolTuru::yok;
    if (d->bag) return YolTuru::bag;
    return d->klasor ? YolTuru::klasor : YolTuru::dosya;
}

// A new node gets a kimlik of its own and belongs to the current account. A node already under
// this name is replaced, and folders open on the old one then find it gone.
SahteSistem::Dugum& SahteSistem::yeniDugum(const std::string& yol, bool klasor, std::shared_ptr<std::string> icerik,
                                           std::optional<std::string> bag) {
    Dugum d{yol, ++sonKimlik_, klasor, std::move(icerik), std::move(bag)};
    d.sahip = hesap;
    return dugumler_[katla(yol)] = std::move(d);
}

// Where the node stands now, whatever it has been renamed to; empty once it is removed. Open
// folders ask this anew at each step and keep no path of their own to the node.
std::string SahteSistem::neredeyse(uint64_t kimlik) const {
    for (const auto& [k, d] : dugumler_) {
        if (d.kimlik == kimlik) return d.yol;
    }
    return {};
}

// Moves a node with everything below it and keeps each kimlik, so holds and open folders follow.
// The nodes are all taken out before any is put back, since a new key could fall into the stretch
// still being walked. What already stands at a target key is overwritten; clearing the target is
// the caller's part.
void SahteSistem::tasi(const std::string& eski, const std::string& yeni) {
    const std::string ek = katla(eski);
    std::vector<Dugum> tasinan;
    for (auto it = dugumler_.begin(); it != dugumler_.end();) {
        // The added backslash keeps "C:\ab" from moving along with "C:\a".
        if (it->first == ek || it->first.starts_with(ek + "\\")) {
            tasinan.push_back(std::move(it->second));
            tasinan.back().yol = yeni + tasinan.back().yol.substr(eski.size());
            it = dugumler_.erase(it);
        } else {
            ++it;
        }
    }
    for (Dugum& d : tasinan) dugumler_[katla(d.yol)] = std::move(d);
}

// Exchanges two trees through a third name, so that neither overwrites the other. Tests can so
// change what a path leads to while a folder is held open.
void SahteSistem::takas(std::string_view a, std::string_view b) {
    const std::string ya = yer(a, false), yb = yer(b, false);
    const std::string ara = ya + ".~takas";
    tasi(ya, ara);
    tasi(yb, ya);
    tasi(ara, yb);
}

// Takes a tree away at once, without failures, holds or an entry in degisiklikler; a link goes
// itself and its target stays.
void SahteSistem::agacKaldir(std::string_view yol) {
    const std::string k = anahtar(yol, false);
    for (auto it = dugumler_.begin(); it != dugumler_.end();) {
        it = it->first == k || it->first.starts_with(k + "\\") ? dugumler_.erase(it) : std::next(it);
    }
}

// The second name is a node with its own kimlik that shares the content, so the use count of the
// string stands for the number of names. The read-only mark is copied here and is separate for
// each name afterwards.
void SahteSistem::sertBagEkle(std::string_view yol, std::string_view ad) {
    const Dugum* d = bul(yol, false);
    if (d && d->icerik) yeniDugum(yer(ad, false), false, d->icerik).saltOkunur = d->saltOkunur;
}

// A folder of the stand-in held open: it holds on to the node, wherever that is
// moved, as a Windows handle does.
class SahteKlasor final : public Klasor {
public:
    // dis: the folder the tree was opened from, none (0) for that folder itself.
    SahteKlasor(SahteSistem& os, uint64_t kimlik, std::string yol, uint64_t dis = 0)
        : Klasor(std::move(yol)), os_(os), kimlik_(kimlik), dis_(dis) {}
    ~SahteKlasor() override {
        // Files never flushed through this folder are closed with it, and a scanner may then take
        // them.
        for (uint64_t k : yazilanlar_) kapandi(k);
    }

    Sonuc<std::vector<Girdi>> listele() override {
        if (Hata h = os_.arizaVarMi("open", yol())) return {{}, h};
        const std::string burasi = os_.neredeyse(kimlik_);
        if (burasi.empty()) return {{}, hata("open", yol(), SahteSistem::bulunamadi)};
        const std::string k = SahteSistem::katla(burasi);
        Sonuc<std::vector<Girdi>> s;
        for (const auto& [ak, alt] : os_.dugumler_) {
            if (ak != k && SahteSistem::katla(ustKlasor(alt.yol)) == k) {
                s.deger.push_back({std::string(sonEleman(alt.yol)), alt.klasor, alt.bag.has_value(),
                                   alt.icerik ? alt.icerik->size() : 0});
            }
        }
        return s;
    }

    // Looks for exactly this name, with no link followed. The new folder is told the outermost
    // one, where disariTasi puts files that are still held.
    Sonuc<std::unique_ptr<Klasor>> klasorAc(std::string_view ad) override {
        if (Hata h = once("open", ad)) return {nullptr, h};
        const SahteSistem::Dugum* d = dugum(ad);
        if (!d) return {nullptr, hata("open", altYol(ad), SahteSistem::bulunamadi)};
        if (d->bag) return {nullptr, bagHatasi("open", altYol(ad))};
        if (!d->klasor) return {nullptr, hata("open", altYol(ad), "The directory name is invalid.")};
        return {std::make_unique<SahteKlasor>(os_, d->kimlik, altYol(ad), disi()), {}};
    }

    Sonuc<std::unique_ptr<Klasor>> klasorYap(std::string_view ad) override {
        if (Hata h = once("mkdir", ad)) return {nullptr, h};
        // Anything under the name refuses the call, an existing folder included, so success means
        // that this call made it.
        if (dugum(ad))
            return {nullptr, hata("mkdir", altYol(ad), "Cannot create a file when that file already exists.")};
        if (os_.yazilamazMi(gercek(ad))) return {nullptr, hata("mkdir", altYol(ad), SahteSistem::erisimYok)};
        const SahteSistem::Dugum& d = os_.yeniDugum(gercek(ad), true);
        os_.degisiklikler.push_back("mkdir " + altYol(ad));
        return {std::make_unique<SahteKlasor>(os_, d.kimlik, altYol(ad), disi()), {}};
    }

    Hata yeniDosyaYaz(std::string_view ad, std::span<const std::byte> veri) override {
        if (Hata h = once("open", ad)) return h;
        if (dugum(ad)) return hata("open", altYol(ad), "The file exists.");
        if (os_.yazilamazMi(gercek(ad))) return hata("open", altYol(ad), SahteSistem::erisimYok);
        auto icerik = std::make_shared<std::string>();
        // The empty file is made before the write can fail. A failure at "open" thus leaves
        // nothing behind, one at "write" an empty file that is already noted as a change.
        os_.yeniDugum(gercek(ad), false, icerik);
        os_.degisiklikler.push_back("write " + altYol(ad));
        // The set keeps a share of the content, so the use count equals the number of names only
        // after diskeYaz has taken the file out again.
        os_.diskteOlmayan_.insert(icerik);
        // Read before the failure is asked for, because the hook may move or remove the file.
        const uint64_t kimlik = dugum(ad)->kimlik;
        // A failed write leaves what was written before it, as a full disk does,
        // and its handle closed.
        if (Hata h = os_.arizaVarMi("write", altYol(ad))) {
            kapandi(kimlik);
            return h;
        }
        icerik->assign(reinterpret_cast<const char*>(veri.data()), veri.size());
        yazilanlar_.insert(kimlik);  // held open, shared with nobody, until flushed
        return {};
    }

    Hata diskeYaz(std::string_view ad) override {
        if (Hata h = once("flush", ad)) return h;
        const SahteSistem::Dugum* d = dugum(ad);
        if (!d) return hata("flush", altYol(ad), SahteSistem::bulunamadi);
        if (!d->icerik) return hata("flush", altYol(ad), SahteSistem::erisimYok);
        // Through the handle that wrote it, closed then; opened again by name, it
        // is refused while another program holds it without sharing writes.
        if (yazilanlar_.erase(d->kimlik)) {
            kapandi(d->kimlik);
        } else if (os_.tutulanlar_.count(d->kimlik)) {
            return hata("flush", altYol(ad),
                        "The process cannot access the file because it is being used by another process.");
        }
        os_.diskteOlmayan_.erase(d->icerik);
        os_.degisiklikler.push_back("flush " + altYol(ad));
        return {};
    }

    Sonuc<bool> icerikAyniMi(std::string_view ad, std::span<const std::byte> veri) override {
        if (Hata h = once("read", ad)) return {false, h};
        const SahteSistem::Dugum* d = dugum(ad);
        if (!d) return {false, hata("open", altYol(ad), SahteSistem::bulunamadi)};
        // Something other than a file is a difference, not an error, and does not count as a read
        // in okunanlar.
        if (d->klasor || d->bag) return {false, {}};
        os_.okunanlar.push_back(altYol(ad));
        return {*d->icerik == std::string_view(reinterpret_cast<const char*>(veri.data()), veri.size()), {}};
    }

    Hata yenidenAdlandir(std::string_view eski, std::string_view yeni) override {
        const std::string ikisi = altYol(eski) + " " + altYol(yeni);
        if (!tekAdMi(eski) || !tekAdMi(yeni)) return hata("rename", ikisi, gecersizAd);
        if (Hata h = os_.arizaVarMi("rename", ikisi)) return h;
        const SahteSistem::Dugum* e = dugum(eski);
        if (!e) return hata("rename", ikisi, SahteSistem::bulunamadi);
        // The writer's handle is closed by the rename, so a scanner may hold the file from here
        // on; the rename itself goes ahead.
        if (yazilanlar_.erase(e->kimlik)) kapandi(e->kimlik);
        const SahteSistem::Dugum* y = dugum(yeni);
        // A file may take the place of another file, but not of a folder.
        if ((y && y->klasor) || os_.yazilamazMi(gercek(yeni))) return hata("rename", ikisi, SahteSistem::erisimYok);
        if (y && y->saltOkunur && os_.exsizMi(y->yol) && !yalnizBizimAdlar(*y)) {
            return hata("rename", ikisi, SahteSistem::erisimYok);
        }
        // A copy is needed: tasi moves the node, and its yol with it, out of the map while it
        // still uses the old path.
        const std::string kaynak = e->yol;
        os_.dugumler_.erase(SahteSistem::katla(gercek(yeni)));
        os_.tasi(kaynak, gercek(yeni));
        os_.degisiklikler.push_back("rename " + ikisi);
        return {};
    }

    Hata ikinciAdVer(std::string_view ad, std::string_view yeni) override {
        const std::string ikisi = altYol(ad) + " " + altYol(yeni);
        if (!tekAdMi(ad) || !tekAdMi(yeni)) return hata("link", ikisi, gecersizAd);
        if (Hata h = os_.arizaVarMi("link", ikisi)) return h;
        const SahteSistem::Dugum* d = dugum(ad);
        if (!d) return hata("link", ikisi, SahteSistem::bulunamadi);
        if (d->klasor || d->bag) return hata("link", ikisi, SahteSistem::erisimYok);
        // Unlike a rename, giving a second name does not replace what is there.
        if (dugum(yeni)) return hata("link", ikisi, "Cannot create a file when that file already exists.");
        if (os_.yazilamazMi(gercek(yeni))) return hata("link", ikisi, SahteSistem::erisimYok);
        os_.yeniDugum(gercek(yeni), false, d->icerik).saltOkunur = d->saltOkunur;
        // Kept for a later rename over this file: yalnizBizimAdlar then knows the second name as
        // this folder's own. One file is remembered, the latest.
        ikinciAd_ = d->icerik.get();
        os_.degisiklikler.push_back("link " + ikisi);
        return {};
    }

    Hata sil(std::string_view ad) override {
        if (Hata h = once("remove", ad)) return h;
        const SahteSistem::Dugum* d = dugum(ad);
        if (!d) return hata("remove", altYol(ad), SahteSistem::bulunamadi);
        if (yazilanlar_.erase(d->kimlik)) kapandi(d->kimlik);
        const std::string k = SahteSistem::katla(d->yol);
        const bool exsiz = os_.exsizMi(d->yol);
        // A folder may become empty during this call, when held files in it are let go while
        // bosalir waits.
        if (d->klasor && !bosalir(k, exsiz)) return hata("remove", altYol(ad), "The directory is not empty.");
        if (os_.yazilamazMi(d->yol)) return hata("remove", altYol(ad), SahteSistem::erisimYok);
        // Removing would mean clearing the read-only mark, which belongs to the file and would
        // show under its other names.
        if (d->saltOkunur && exsiz && d->icerik.use_count() > 1) return hata("remove", altYol(ad), SahteSistem::erisimYok);
        os_.degisiklikler.push_back((d->klasor ? "rmdir " : "remove ") + altYol(ad));
        // In the outermost folder dis_ is 0 and the file is not moved: it lies there already. The
        // change is noted before this line because d may not be used after it.
        os_.tutuluyorsaBekleyenYap(disariTasi(*d, dis_));
        return {};
    }

    Hata agacSil(std::string_view ad) override {
        if (Hata h = once("removeall", ad)) return h;
        const SahteSistem::Dugum* d = dugum(ad);
        // Nothing to remove is a success here, while sil reports it as an error.
        if (!d) return {};
        const std::string k = SahteSistem::katla(d->yol);
        std::vector<const SahteSistem::Dugum*> altindakiler;
        for (const auto& [ak, alt] : os_.dugumler_) {
            if (ak == k || ak.starts_with(k + "\\")) altindakiler.push_back(&alt);
        }
        // Deepest first, as the real one removes them.
        std::vector<SahteSistem::Dugum> kopyalar;
        // Copies, because the loop below erases and moves the nodes the pointers lead to. A path
        // sorts before those below it, so going backwards reaches the contents before their
        // folder.
        for (auto it = altindakiler.rbegin(); it != altindakiler.rend(); ++it) kopyalar.push_back(**it);
        Hata ilk;
        for (const SahteSistem::Dugum& a : kopyalar) {
            const std::string ak = SahteSistem::katla(a.yol);
            if (!a.klasor) {
                // What lies deeper goes out to the outermost folder, so that the folders above it
                // can be emptied; for the named entry itself dis_ applies, as in sil.
                os_.tutuluyorsaBekleyenYap(disariTasi(a, ak == k ? dis_ : disi()));
                continue;
            }
            if (bosalir(ak, os_.exsizMi(a.yol))) {
                os_.dugumler_.erase(ak);
            } else if (!ilk) {
                ilk = hata("remove", a.yol, "The directory is not empty.");
            }
        }
        os_.degisiklikler.push_back("removeall " + altYol(ad));
        return ilk;
    }

private:
    static constexpr const char* gecersizAd = "The filename, directory name, or volume label syntax is incorrect.";

    // The writer's handle of node k closed: a scanner takes the file then.
    void kapandi(uint64_t k) {
        // The scanner lets go at the third wait, which is within the four that bosalir allows.
        if (os_.tarayici) os_.tutulanlar_[k] = 3;
    }

    // Where a name in this folder stands now.
    std::string gercek(std::string_view ad) const { return os_.neredeyse(kimlik_) + "\\" + std::string(ad); }
    // Finds the exact name in the folder where it stands now, with no short name or link resolved;
    // null as well when the folder itself is gone.
    const SahteSistem::Dugum* dugum(std::string_view ad) const {
        const std::string burasi = os_.neredeyse(kimlik_);
        if (burasi.empty()) return nullptr;
        auto it = os_.dugumler_.find(SahteSistem::katla(burasi + "\\" + std::string(ad)));
        return it == os_.dugumler_.end() ? nullptr : &it->second;
    }
    // What the operations on a single name share: a name with a path in it is refused before the
    // hook runs, and the folder is looked for after it, since the hook may have removed the
    // folder.
    Hata once(std::string_view islem, std::string_view ad) {
        if (!tekAdMi(ad)) return hata(islem, altYol(ad), gecersizAd);
        if (Hata h = os_.arizaVarMi(islem, altYol(ad))) return h;
        if (os_.neredeyse(kimlik_).empty()) return hata(islem, altYol(ad), SahteSistem::bulunamadi);
        // A removed name still listed cannot be opened.
        if (const SahteSistem::Dugum* d = dugum(ad); d && d->silinecek) return hata(islem, altYol(ad), SahteSistem::erisimYok);
        return {};
    }
    uint64_t disi() const { return dis_ ? dis_ : kimlik_; }
    // Whether the folder k is empty, or becomes so while it is tried again briefly
    // where names removed meanwhile stay listed (exsiz).
    bool bosalir(const std::string& k, bool exsiz) {
        // Five looks with four waits between them; elsewhere a single look. A file held for three
        // waits is gone at the fourth look.
        for (int deneme = 0;; ++deneme) {
            bool bos = true;
            for (const auto& [ak, alt] : os_.dugumler_) bos = bos && !ak.starts_with(k + "\\");
            if (bos) return true;
            if (!exsiz || deneme == 4) return false;
            os_.bekle(100);
        }
    }
    // Whether a read-only file's attribute may be cleared: it has one name, or one
    // more that this folder gave it last.
    bool yalnizBizimAdlar(const SahteSistem::Dugum& d) const {
        // With three names or more the answer is no, even if this folder gave the last one.
        return d.icerik.use_count() == 1 || (d.icerik.use_count() == 2 && d.icerik.get() == ikinciAd_);
    }
    // Where a program may hold a removed file and its name would stay listed, the
    // file is first moved out to the folder the tree was opened from, under a
    // temporary name: the node where it stands now.
    const SahteSistem::Dugum& disariTasi(const SahteSistem::Dugum& d, uint64_t nereye) {
        const std::string dis = nereye ? os_.neredeyse(nereye) : std::string();
        // Moving out helps only a held file on a volume where its name would stay. In the other
        // cases the node is looked up again by its path, because agacSil passes a copy and the
        // caller needs the one in the map.
        if (d.klasor || dis.empty() || !os_.exsizMi(d.yol) || !os_.tutulanlar_.count(d.kimlik)) {
            return os_.dugumler_.at(SahteSistem::katla(d.yol));
        }
        // The kimlik in the name keeps two files moved out of different folders from meeting under
        // one name.
        const std::string yeni = bicimle("%s\\.~vornik-sil-%d.tmp", {dis, d.kimlik});
        // A move that is refused is no error: the file is removed where it stands and its name may
        // stay listed until it is let go.
        if (os_.yazilamazMi(yeni) || os_.arizaVarMi("rename", d.yol + " " + yeni)) {
            return os_.dugumler_.at(SahteSistem::katla(d.yol));
        }
        os_.tasi(std::string(d.yol), yeni);
        return os_.dugumler_.at(SahteSistem::katla(yeni));
    }

    SahteSistem& os_;
    uint64_t kimlik_;
    uint64_t dis_;
    std::set<uint64_t> yazilanlar_;  // files written through this folder, their handles still open
    const std::string* ikinciAd_ = nullptr;  // the file this folder last gave a second name
};

Sonuc<std::unique_ptr<Klasor>> SahteSistem::klasorAc(std::string_view yol, bool baglariIzle) {
    if (Hata h = arizaVarMi("open", yol)) return {nullptr, h};
    if (!baglariIzle) {
        // One element at a time from the volume root, each known by what it names
        // (a short name serves): a link anywhere is refused, but for a junction
        // made by an administrator while Windows refuses those made by users.
        const std::string y = duzYol(yol);
        // For "C:\a\b" the pieces checked are "C:\a" and "C:\a\b". A piece is reached only if
        // those before it passed, so any link that bul still follows on the way is an accepted
        // junction.
        for (size_t i = birimUzunlugu(y) + 1; i <= y.size(); ++i) {
            if (i < y.size() && y[i] != '\\') continue;
            const std::string bas = y.substr(0, i);
            const Dugum* d = bul(bas, false);
            if (d && d->bag && !(d->baglanti && d->yoneticinin && yonlendirmeGuveni)) {
                return {nullptr, bagHatasi("open", bas)};
            }
        }
    }
    // The folder is held by its node from here on; a later change of the path does not lead it
    // elsewhere. It is opened as the outermost one, with no dis.
    const Dugum* d = bul(yol);
    if (!d) return {nullptr, hata("open", yol, bulunamadi)};
    if (!d->klasor) return {nullptr, hata("open", yol, "The directory name is invalid.")};
    return {std::make_unique<SahteKlasor>(*this, d->kimlik, std::string(yol)), {}};
}

// All refusals come before the file is made or written, so a refused line leaves no empty log
// behind. Appending is not noted in degisiklikler, and an existing file keeps the access it was
// made with: kural sets it only for a new one.
Hata SahteSistem::dosyayaEkle(std::string_view yol, std::string_view veri, LogKurali kural) {
    const bool kullaniciKlasoru = kural == LogKurali::kullaniciKlasoru;
    if (Hata h = arizaVarMi("append", yol)) return h;
    if (!ustKlasorVarMi(yol)) return hata("open", yol, "The system cannot find the path specified.");
    // The folder as its path leads now, as the real log holds it.
    if (kullaniciKlasoru && yonetici && bagliJeton && kullaniciYazamaz_.count(anahtar(ustKlasor(yol)))) {
        return hata("open", yol, "the user whose rights were raised may not create files in the folder");
    }
    Dugum* d = bul(yol, false);
    // A link, a second name of another file, or a file that another account made
    // is refused as by the real log.
    if (d && (d->klasor || d->bag || d->icerik.use_count() > 1 ||
              (d->sahip != hesap && d->sahip != "SYSTEM" && d->sahip != "Administrators"))) {
        return hata("open", yol, erisimYok);
    }
    // The open never waits for an oplock's break, nor does a write follow one
    // that is not let go.
    if (const auto o = oploklar_.find(anahtar(yol, false)); o != oploklar_.end()) {
        // True means that the other process lets go when asked: the entry is used up and the write
        // goes on. False is refused at once, without waiting.
        if (!o->second) return hata("open", yol, "another process holds an oplock on the file and does not release it");
        oploklar_.erase(o);
    }
    if (!d) {
        d = &yeniDugum(yer(yol, false), false, std::make_shared<std::string>());
        d->yalnizYoneticiler = kural == LogKurali::yalnizYoneticiler;
    }
    *d->icerik += veri;
    return {};
}

// Makes the folder for administrators only, or accepts one that is there if it is a real folder
// where users may not create files. An existing folder's access is not changed, and a missing
// parent is an error, not made along the way.
Hata SahteSistem::yoneticiKlasoru(std::string_view yol) {
    if (Hata h = arizaVarMi("mkdir", yol)) return h;
    Dugum* d = bul(yol, false);
    if (!d) {
        if (!ustKlasorVarMi(yol)) return hata("mkdir", yol, "The system cannot find the path specified.");
        Dugum& yeni = yeniDugum(yer(yol, false), true);
        yeni.yalnizYoneticiler = true;
        degisiklikler.push_back("mkdir " + std::string(yol));
        return {};
    }
    if (d->bag) return bagHatasi("open", yol);
    if (!d->klasor) return hata("open", yol, "The directory name is invalid.");
    if (herkesEkleyebilir_.count(anahtar(yol, false))) {
        return Hata::yeni("acl " + std::string(yol) + ": users may create files in the folder");
    }
    return {};
}

Sonuc<std::string> SahteSistem::mutlakYol(std::string_view yol) {
    if (Hata h = arizaVarMi("abs", yol)) return {{}, h};
    // A drive letter alone does not make a path absolute: "C:\a" and a share's path are only
    // cleaned, while "C:a" is joined to the working folder as "a" is.
    if (birimUzunlugu(yol) > 0 && yol.size() > 2 && (yol[2] == '\\' || birimUzunlugu(yol) > 2)) {
        return {yolTemizle(yol), {}};
    }
    return {yolBirlestir(calismaKlasoru, yol), {}};
}

std::vector<std::string> SahteSistem::surecAdlari() {
    if (surecler.empty()) return {};
    std::vector<std::string> v = surecler.front();
    // Each call uses up one list until the last, which is repeated; a program that asks again and
    // again sees the processes change and then stay.
    if (surecler.size() > 1) surecler.pop_front();
    return v;
}

int SahteSistem::mesajKutusu(std::string_view metin, std::string_view baslik, unsigned stil) {
    kutular.push_back({std::string(metin), std::string(baslik), stil});
    // Without a queued answer the box returns 1, so tests that only read the text need not prepare
    // one.
    if (cevaplar.empty()) return 1;
    const int c = cevaplar.front();
    cevaplar.pop_front();
    return c;
}

YukseltmeSonucu SahteSistem::yoneticiOlarakCalistir(std::string_view p, std::string_view parametreler) {
    yukseltmeCagrilari.push_back(std::string(p) + " " + std::string(parametreler));
    // The elevated copy can be run within the test: its arguments are split again from the one
    // string, so a mistake in quoting them shows up. Without it the prepared outcome is returned.
    if (yukseltilmisKopya) return yukseltilmisKopya(komutSatiriniBol(parametreler));
    return yukseltme;
}

std::vector<std::string> komutSatiriniBol(std::string_view satir) {
    std::vector<std::string> argumanlar;
    size_t i = 0;
    for (;;) {
        while (i < satir.size() && (satir[i] == ' ' || satir[i] == '\t')) ++i;
        if (i == satir.size()) return argumanlar;
        std::string a;
        bool tirnakta = false;
        for (; i < satir.size() && (tirnakta || (satir[i] != ' ' && satir[i] != '\t')); ++i) {
            size_t tersBolu = 0;
            while (i < satir.size() && satir[i] == '\\') ++tersBolu, ++i;
            if (i < satir.size() && satir[i] == '"') {
                a.append(tersBolu / 2, '\\');
                if (tersBolu % 2) {
                    a += '"';
                } else {
                    tirnakta = !tirnakta;
                }
            } else {
                a.append(tersBolu, '\\');
                // The backslashes just read may have moved i to the end or onto a blank, which the
                // loop's condition has not seen: without these two checks the line would be read
                // past its end, or the blank added to the argument.
                if (i == satir.size()) break;
                if (!tirnakta && (satir[i] == ' ' || satir[i] == '\t')) break;
                a += satir[i];
            }
        }
        argumanlar.push_back(std::move(a));
    }
}

// Answers at once whatever the wait asked for, which is only recorded. While the holder sits in
// its message box the lock is taken and no queued answer is used up; with nothing queued it is
// granted.
KilitSonucu SahteSistem::kilitAl(std::string_view ad, uint32_t beklemeMs) {
    kilitIstekleri.push_back(bicimle("%s %d", {ad, beklemeMs}));
    if (kutudaBekleyenKilitSahibi) return KilitSonucu::dolu;
    if (kilitCevaplari.empty()) return KilitSonucu::alindi;
    const KilitSonucu s = kilitCevaplari.front();
    kilitCevaplari.pop_front();
    return s;
}

}  // namespace vornik
