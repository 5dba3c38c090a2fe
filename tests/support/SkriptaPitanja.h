#pragma once

// No test framework here: the child processes of the tests answer with this
// script too.

#include "foundation/Credentials.h"
#include "foundation/ErrorReport.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PrijavaNaServer.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orsek::test {

/// What an operation told or asked the user through a script of answers.
struct Izreceno {
  enum class Vrsta {
    Obavestenje,        ///< a notice
    Pitanje,            ///< a message box, with its style
    Greska,             ///< a failure handed over, as the error report shows it
    Unos,               ///< an input box: its question, with the proposal
    Fajl,               ///< the file dialog: its caption, the folder in `tekst`
    FajlZaSnimanje,     ///< the save dialog: its caption, the kinds in `tekst`, with the proposal
    BazaPlata,          ///< the payroll database chooser: the folder in `tekst`
    Prijava,            ///< a user's login: its title
    PrviAdministrator,  ///< the first administrator's login: its title
    PrijavaNaServer,    ///< the server login: why it was asked in `tekst`
    Folder,             ///< the folder chooser: its caption, the starting folder in `tekst`
  };
  Vrsta vrsta = Vrsta::Obavestenje;
  MessageIcon ikona = MessageIcon::None;
  QString naslov;
  QString tekst;
  int stil = 0;              ///< a message box's style (see Poruka)
  QString predlog;           ///< an input box's or a save dialog's proposal
  bool samoUpisana = false;  ///< a failure only logged, not shown
  bool pitanje() const { return vrsta == Vrsta::Pitanje; }
};

/// Answers what an operation below the windows asks, from lists given in
/// advance, and keeps everything it was told or asked, in order.
///  - A message box takes the answer given for the beginning of its text
///    (`odgovoriNa`), else the next answer; with nothing left it gets
///    `kadNema` (vbNo unless given), and `naNeocekivano` hears of it.
///  - A file dialog takes the next file; a scripted nullopt, or nothing left,
///    cancels it. A save dialog does the same with the files to save, a
///    folder chooser with the folders.
///  - An input box takes the next text; with nothing left it is cancelled,
///    or keeps its proposal (`predlogKadNemaUnosa`).
///  - A login, the database chooser and the server login take the one
///    answer given for them; without one they are cancelled.
///  - A failure is kept as the error report would show it, and logged.
class SkriptaPitanja : public PitanjaKorisniku {
 public:
  using Vrsta = Izreceno::Vrsta;
  using PitanjaKorisniku::pitaj;
  using IzborBaze = std::function<std::optional<IzabranaBaza>(const QString& folder, bool imenovana)>;

  explicit SkriptaPitanja(std::deque<int> odgovori = {}, std::deque<std::optional<QString>> fajlovi = {},
                          int kadNema = vbNo)
      : m_odgovori(std::move(odgovori)), m_fajlovi(std::move(fajlovi)), m_kadNema(kadNema) {}

  /// The answers of the message boxes to come, in place of any left.
  SkriptaPitanja& odgovori(std::deque<int> odgovori) {
    m_odgovori = std::move(odgovori);
    return *this;
  }
  /// One more answer, after those left.
  SkriptaPitanja& dodajOdgovor(int odgovor) {
    m_odgovori.push_back(odgovor);
    return *this;
  }
  /// The answer to the next message box whose text begins with `pocetak`,
  /// whatever its place; taken before the list, once.
  SkriptaPitanja& odgovoriNa(const QString& pocetak, int odgovor) {
    m_odgovoriNa.emplace_back(pocetak, odgovor);
    return *this;
  }
  /// The texts typed into the input boxes to come, in place of any left.
  SkriptaPitanja& unosi(std::deque<QString> unosi) {
    m_unosi = std::move(unosi);
    return *this;
  }
  /// One more text typed into an input box, after those left.
  SkriptaPitanja& dodajUnos(const QString& unos) {
    m_unosi.push_back(unos);
    return *this;
  }
  /// The files the file dialogs to come give (nullopt: cancelled), in place
  /// of any left.
  SkriptaPitanja& fajlovi(std::deque<std::optional<QString>> fajlovi) {
    m_fajlovi = std::move(fajlovi);
    return *this;
  }
  /// The files the save dialogs to come give (nullopt: cancelled), in
  /// place of any left.
  SkriptaPitanja& fajloviZaSnimanje(std::deque<std::optional<QString>> fajlovi) {
    m_fajloviZaSnimanje = std::move(fajlovi);
    return *this;
  }
  /// The folders the folder choosers to come give (nullopt: cancelled), in
  /// place of any left.
  SkriptaPitanja& folderi(std::deque<std::optional<QString>> folderi) {
    m_folderi = std::move(folderi);
    return *this;
  }
  /// Only a question, a box with a choice of buttons, takes an answer from
  /// the list; a box with OK alone is acknowledged with vbOK.
  SkriptaPitanja& samoPitanjaIzSkripte() {
    m_izSkripte = IzSkripte::Pitanja;
    return *this;
  }
  /// Only a Yes/No question (with or without Cancel) takes an answer from
  /// the script; every other box is acknowledged with vbOK, as a user who
  /// reads it.
  SkriptaPitanja& samoDaNeIzSkripte() {
    m_izSkripte = IzSkripte::DaNe;
    return *this;
  }
  /// A notice is kept as the box the program shows for it, an OK box with
  /// its icon (see StilObavestenja), and acknowledged as one.
  SkriptaPitanja& obavestenjaKaoPoruke() {
    m_obavestenjaKaoPoruke = true;
    return *this;
  }
  /// A failure is reported as the program reports it, logged and shown by
  /// its own message box when it says so, so that the test's recorded
  /// messages hold it; the script keeps it in `greske()` alone.
  SkriptaPitanja& greskePorukomPrograma() {
    m_greskePorukom = true;
    return *this;
  }
  /// An input box with no text left keeps its proposal, as a user taking
  /// every proposal would.
  SkriptaPitanja& predlogKadNemaUnosa() {
    m_predlogKadNema = true;
    return *this;
  }
  /// Hears of every question that finds nothing scripted for it (to fail
  /// the running test, see NeocekivanoPitanje.h).
  SkriptaPitanja& naNeocekivano(std::function<void(const QString& tekst)> neocekivano) {
    m_neocekivano = std::move(neocekivano);
    return *this;
  }
  /// Hears of everything told or asked, as it comes (a child process tells
  /// its parent).
  SkriptaPitanja& naSvako(std::function<void(const Izreceno&)> slusalac) {
    m_slusalac = std::move(slusalac);
    return *this;
  }
  /// The user's login, given every time it is asked.
  SkriptaPitanja& prijava(std::optional<Credentials> prijava) {
    m_prijava = std::move(prijava);
    return *this;
  }
  /// The first administrator's login, given every time it is asked.
  SkriptaPitanja& prviAdministrator(std::optional<Credentials> administrator) {
    m_administrator = std::move(administrator);
    return *this;
  }
  /// Who chooses the payroll database (the program's own chooser, or a
  /// fixed answer).
  SkriptaPitanja& izborBaze(IzborBaze izbor) {
    m_izborBaze = std::move(izbor);
    return *this;
  }
  /// The server login's answer, given every time it is asked.
  SkriptaPitanja& prijavaNaServer(PrijavaNaServer prijava) {
    m_prijavaNaServer = std::move(prijava);
    return *this;
  }

  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override {
    if (m_obavestenjaKaoPoruke)
      zapamti(Vrsta::Pitanje, ikona, naslov, tekst, StilObavestenja(ikona));
    else
      zapamti(Vrsta::Obavestenje, ikona, naslov, tekst);
  }
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString&) override {
    zapamti(Vrsta::Pitanje, MessageIcon::Question, naslov, tekst, stil);
    const int dugmad = stil & 7;
    if (m_izSkripte == IzSkripte::Pitanja && dugmad == vbOKOnly) return vbOK;
    if (m_izSkripte == IzSkripte::DaNe && dugmad != vbYesNo && dugmad != vbYesNoCancel) return vbOK;
    for (auto na = m_odgovoriNa.begin(); na != m_odgovoriNa.end(); ++na) {
      if (!tekst.startsWith(na->first)) continue;
      const int odgovor = na->second;
      m_odgovoriNa.erase(na);
      return odgovor;
    }
    if (m_odgovori.empty()) {
      if (m_neocekivano) m_neocekivano(tekst);
      return m_kadNema;
    }
    const int odgovor = m_odgovori.front();
    m_odgovori.pop_front();
    return odgovor;
  }
  std::optional<QString> izaberiFajl(const QString& naslov, const QString& folder, const QString&) override {
    zapamti(Vrsta::Fajl, MessageIcon::None, naslov, folder);
    return sledeci(m_fajlovi);
  }
  std::optional<QString> izaberiFajlZaSnimanje(const QString& naslov, const QString& predlog,
                                               const QString& filter) override {
    zapamti(Vrsta::FajlZaSnimanje, MessageIcon::None, naslov, filter, 0, predlog);
    return sledeci(m_fajloviZaSnimanje);
  }
  std::optional<QString> izaberiFolder(const QString& naslov, const QString& folder) override {
    zapamti(Vrsta::Folder, MessageIcon::None, naslov, folder);
    return sledeci(m_folderi);
  }
  std::optional<QString> unesiTekst(const QString& naslov, const QString& pitanje, const QString& predlog) override {
    zapamti(Vrsta::Unos, MessageIcon::None, naslov, pitanje, 0, predlog);
    if (m_unosi.empty()) return m_predlogKadNema ? std::optional<QString>(predlog) : std::nullopt;
    const QString unos = m_unosi.front();
    m_unosi.pop_front();
    return unos;
  }
  void prijavi(const GreskaPostupka& greska) override {
    const bool spoljna = !greska.spoljni.isEmpty();
    m_greske.push_back(greska);
    if (m_greskePorukom) {
      PrijaviGresku(greska);
      return;
    }
    zapamti(Vrsta::Greska, spoljna ? MessageIcon::Exclamation : MessageIcon::Critical,
            spoljna ? QStringLiteral("Orsek") : QStringLiteral("Izvestaj o gresci"), PorukaGreske(greska), 0, QString(),
            !greska.prikazi);
    PitanjaKorisniku::prijavi(greska);
  }
  std::optional<Credentials> askLogin(const QString& title) override {
    zapamti(Vrsta::Prijava, MessageIcon::None, title);
    return m_prijava;
  }
  std::optional<Credentials> askFirstAdministrator(const QString& title) override {
    zapamti(Vrsta::PrviAdministrator, MessageIcon::None, title);
    return m_administrator;
  }
  std::optional<IzabranaBaza> izaberiBazuPlata(const QString& folder, bool imenovana) override {
    zapamti(Vrsta::BazaPlata, MessageIcon::None, QString(), folder);
    return m_izborBaze ? m_izborBaze(folder, imenovana) : std::nullopt;
  }
  PrijavaNaServer prijaviNaServer(const QString& server, const QString&, const QString&,
                                  const QString& razlog) override {
    zapamti(Vrsta::PrijavaNaServer, MessageIcon::None, server, razlog);
    return m_prijavaNaServer;
  }

  const std::vector<Izreceno>& izreceno() const { return m_izreceno; }
  /// The texts of the notices, message boxes, failures and input boxes, in
  /// order.
  QStringList tekstovi() const {
    QStringList t;
    for (const Izreceno& i : m_izreceno)
      if (uPorukama(i.vrsta)) t << i.tekst;
    return t;
  }
  /// What the program's own message box would have shown, in order: the
  /// texts of the notices, message boxes and input boxes, and of the
  /// failures but those only logged.
  QStringList prikazano() const {
    QStringList t;
    for (const Izreceno& i : m_izreceno)
      if (uPorukama(i.vrsta) && !i.samoUpisana) t << i.tekst;
    return t;
  }
  /// The texts of one kind alone, in order.
  QStringList tekstovi(Vrsta vrsta) const {
    QStringList t;
    for (const Izreceno& i : m_izreceno)
      if (i.vrsta == vrsta) t << i.tekst;
    return t;
  }
  /// The proposals the input boxes held (or the dialogs of `vrsta`, the
  /// save dialogs), in order.
  QStringList predlozi(Vrsta vrsta = Vrsta::Unos) const {
    QStringList p;
    for (const Izreceno& i : m_izreceno)
      if (i.vrsta == vrsta) p << i.predlog;
    return p;
  }
  /// The message boxes alone, in order.
  std::vector<Izreceno> pitanja() const {
    std::vector<Izreceno> p;
    for (const Izreceno& i : m_izreceno)
      if (i.pitanje()) p.push_back(i);
    return p;
  }
  /// How often something of that kind was told or asked.
  int broj(Vrsta vrsta) const {
    return static_cast<int>(
        std::count_if(m_izreceno.begin(), m_izreceno.end(), [vrsta](const Izreceno& i) { return i.vrsta == vrsta; }));
  }
  /// Forgets what was told and asked so far; the answers still to give stay.
  void zaboravi() {
    m_izreceno.clear();
    m_greske.clear();
  }
  /// The failures handed over, as they came.
  const std::vector<GreskaPostupka>& greske() const { return m_greske; }

  /// A notice, message box, failure or input box: what `tekstovi()` lists.
  static bool uPorukama(Vrsta vrsta) {
    return vrsta == Vrsta::Obavestenje || vrsta == Vrsta::Pitanje || vrsta == Vrsta::Greska || vrsta == Vrsta::Unos;
  }

 private:
  /// The next file of `fajlovi`; a scripted cancel, or a script run out,
  /// chooses nothing.
  static std::optional<QString> sledeci(std::deque<std::optional<QString>>& fajlovi) {
    if (fajlovi.empty()) return std::nullopt;
    const std::optional<QString> fajl = fajlovi.front();
    fajlovi.pop_front();
    return fajl.has_value() ? std::optional<QString>(*fajl) : std::nullopt;
  }
  void zapamti(Vrsta vrsta, MessageIcon ikona, const QString& naslov, const QString& tekst = QString(), int stil = 0,
               const QString& predlog = QString(), bool samoUpisana = false) {
    Izreceno i;
    i.vrsta = vrsta;
    i.ikona = ikona;
    i.naslov = naslov;
    i.tekst = tekst;
    i.stil = stil;
    i.predlog = predlog;
    i.samoUpisana = samoUpisana;
    m_izreceno.push_back(std::move(i));
    if (m_slusalac) m_slusalac(m_izreceno.back());
  }

  /// Which message boxes take their answer from the script.
  enum class IzSkripte { Sve, Pitanja, DaNe };

  std::deque<int> m_odgovori;
  std::vector<std::pair<QString, int>> m_odgovoriNa;
  std::deque<std::optional<QString>> m_fajlovi;
  std::deque<std::optional<QString>> m_fajloviZaSnimanje;
  std::deque<std::optional<QString>> m_folderi;
  std::deque<QString> m_unosi;
  std::vector<Izreceno> m_izreceno;
  std::vector<GreskaPostupka> m_greske;
  int m_kadNema;
  IzSkripte m_izSkripte = IzSkripte::Sve;
  bool m_predlogKadNema = false;
  bool m_obavestenjaKaoPoruke = false;
  bool m_greskePorukom = false;
  std::function<void(const QString&)> m_neocekivano;
  std::function<void(const Izreceno&)> m_slusalac;
  std::optional<Credentials> m_prijava;
  std::optional<Credentials> m_administrator;
  IzborBaze m_izborBaze;
  PrijavaNaServer m_prijavaNaServer;
};

}  // namespace orsek::test
