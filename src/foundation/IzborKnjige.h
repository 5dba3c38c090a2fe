#pragma once

#include "foundation/Connection.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace orsek {

/// What the company and year chooser (frmKnj) does, without the window: the
/// company list on a connection of its own to the system database, only the
/// active companies until all are asked for, the current company, the check
/// of the chosen year against table Godine, and the globals it sets or puts
/// back. As a table model it gives the grid its rows (code, name, place).
class IzborKnjige : public QAbstractTableModel {
  Q_OBJECT

 public:
  /// What pressing "Izbor" came to.
  enum class Ishod {
    Izabrano,            ///< company and year confirmed
    GodinaNijeOtvorena,  ///< the company has no active row in Godine for that year
    GodinaNedovrsena,    ///< the year's opening was cut off and cannot be finished now (razlog())
    NemaFirme,           ///< no company is selected
    Greska,              ///< the database failed (its errors on konekcija())
  };

  explicit IzborKnjige(QObject* parent = nullptr);
  ~IzborKnjige() override;

  /// The outcome, as the chooser publishes it.
  bool OK = false;
  QString Knjigovodstvo;  ///< the chosen client code
  QString KonekcijaGod;   ///< the chosen year's connection part (empty for none or "2002")
  QString Godina;         ///< the chosen year

  /// Remembers gFirmaSifra and gRadnaGodina, opens a connection of its own
  /// with gSysKonekcijaString and the list with the query, and preselects
  /// the company `strKnj` (the first one when it is empty or not listed).
  /// False when the connection or the query fails (errors on konekcija()).
  bool Otvori(const QString& sqlStr, const QVariantList& parametri, const QString& strKnj);
  Connection& konekcija() { return *m_konekcija; }

  /// Lists all companies, or only the active ones (the start). The current
  /// company stays current while it is listed.
  void PrikaziSve(bool sve);
  bool prikazujeSve() const { return m_sve; }
  /// Lists only the companies whose name holds the text, compared literally
  /// and without regard to letter case (`FiltrirajKorisnike`); empty text
  /// lists them all. The current company stays current while it is listed.
  void PostaviFilter(const QString& tekst);

  /// Makes current the first listed company whose code begins with the text
  /// (literally, without regard to letter case); none when no code does.
  /// True when one was found. An empty text changes nothing.
  bool NadjiSifru(const QString& pocetak);

  /// The open years of the current company, the newest first (`PrikazGodina`);
  /// makes table Godine when the database lacks it. None when there is no
  /// current company. False when the read fails (errors on konekcija()).
  bool GodineTekuce(QStringList& godine);

  /// Reads the list again with the query it was opened with (after a company
  /// was added or edited) and makes `sifra` current when it is listed.
  bool Osvezi(const QString& sifra);

  /// The listed row of the current company, or -1.
  int tekuciRed() const { return m_tekuci; }
  /// Makes a listed row current; a row out of range makes none current.
  void postaviTekuciRed(int red);
  /// The code and the name of the current company (empty when none).
  QString sifra() const;
  QString naziv() const;
  /// The year the year box starts with: this calendar year.
  static QString pocetnaGodina();

  /// Confirms the current company for the year. On success sets gRadnaGodina,
  /// gImeBaze (the year's database from Godine, or the company's own for the
  /// year "2002"), OK, Knjigovodstvo, Godina and KonekcijaGod; otherwise
  /// changes nothing. Creates table Godine when the database lacks it.
  /// A year whose opening was cut off is finished or undone first
  /// (gProzoriRadneBaze.dovrsiOtvaranjeGodine).
  Ishod Izaberi(const QString& godina);
  /// Why the last Izaberi gave GodinaNedovrsena.
  QString razlog() const { return m_razlog; }
  /// Leaves without a choice.
  void Odustani() { OK = false; }
  /// After the window has closed: closes its own connection and drops
  /// gSysKonekcija; with a choice builds gNazivKnjige, otherwise puts
  /// gFirmaSifra and gRadnaGodina back as they were.
  void Zavrsi();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  /// The current company changed (row -1 for none).
  void tekuciRedPromenjen(int red);

 private:
  struct Stavka {
    QString sifra;
    QString naziv;
    QString mesto;
    QString baza;
    bool aktivna = false;
  };
  const Stavka* tekuca() const;
  void rasporedi(const QString& zadrzi);

  bool ucitaj(const QString& zadrzi);

  std::unique_ptr<Connection> m_konekcija;
  QString m_sql;
  QVariantList m_parametri;
  QString m_filter;
  std::vector<Stavka> m_stavke;
  std::vector<int> m_vidljive;  // indexes into m_stavke
  bool m_sve = false;
  int m_tekuci = -1;
  QString m_ranijaSifra;
  QString m_ranijaGodina;
  QString m_izabranNaziv;
  QString m_izabranoMesto;
  QString m_razlog;
};

}  // namespace orsek
