#pragma once

#include "foundation/IzborKnjige.h"

#include <QDialog>
#include <QString>
#include <QVariantList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace orsek {

/// Whether the company chooser shows its administration buttons (new
/// business year, new client, company details).
inline bool gAdminDugmad = false;

/// The company and business-year chooser ("Izbor korisnika"): a grid of the
/// companies, the code and year boxes, "Izbor" and "Odustani", and the
/// administration buttons, which the database-upkeep windows serve through
/// the hooks below. The work is done by IzborKnjige.
class frmKnj : public QDialog {
  Q_OBJECT

 public:
  /// What an administration button does; it gets the chooser it was pressed in.
  using DugmeAdministracije = std::function<void(frmKnj&)>;
  /// "Otvori &Godinu" (a new business year), "&Novi korisnik" (a new client)
  /// and "&Podaci firme" (company details). A button whose hook is empty stays
  /// disabled.
  static inline DugmeAdministracije naOtvoriGodinu;
  static inline DugmeAdministracije naNoviKorisnik;
  static inline DugmeAdministracije naPodaciFirme;

  explicit frmKnj(QWidget* parent = nullptr);
  ~frmKnj() override;

  /// Shows the chooser modally over the company list (the query on the
  /// system database and its bound values), with `strKnj` preselected, and
  /// returns once it has closed; the outcome is in OK, Knjigovodstvo,
  /// KonekcijaGod and Godina. A list that cannot be read is reported and
  /// nothing is shown. Drops gSysKonekcija at the end; with a choice it sets
  /// gRadnaGodina, gImeBaze and gNazivKnjige, otherwise gFirmaSifra and
  /// gRadnaGodina are as before.
  void Prikaz(const QString& sqlStr, const QVariantList& parametri, const QString& strKnj);

  /// True when the user confirmed a company and a year with "Izbor".
  bool OK = false;
  /// The chosen client code.
  QString Knjigovodstvo;
  /// The chosen year's connection part from Godine (empty for none or "2002").
  QString KonekcijaGod;
  /// The chosen year.
  QString Godina;

  /// The chooser's work, for the administration hooks.
  IzborKnjige& izbor() { return m_izbor; }
  /// The code and the year boxes as typed, for the administration hooks.
  QString sifraKnjige() const;
  QString godinaKnjige() const;
  /// After a company was added or edited: the list read again with `sifra`
  /// current, its years shown and the buttons set.
  void PosleIzmene(const QString& sifra);
  /// "Izbor": confirms the company and the year in the boxes (also after a
  /// new year was made, which then is the choice).
  void Izaberi();

  /// Esc and closing the window act as "Odustani".
  void reject() override;

 private:
  void izaberi();
  void odustani();
  void pokaziTekuci(int red);
  void postaviDugmad();
  void kucanjeSifre(const QString& tekst);
  void PrikazGodina();
  void stanjeNadjene(bool nadjena);
  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override;

  IzborKnjige m_izbor;
  QTableView* m_grid = nullptr;
  QLineEdit* m_txtKnjigovodstvo = nullptr;
  QLineEdit* m_txtGodina = nullptr;
  QLineEdit* m_txtFilter = nullptr;
  QListWidget* m_lstGodine = nullptr;
  QCheckBox* m_chkSve = nullptr;
  bool m_kucanje = false;
  QPushButton* m_cmdIzbor = nullptr;
  QPushButton* m_cmdOdustani = nullptr;
  QPushButton* m_cmdGodina = nullptr;
  QPushButton* m_cmdNoviKorisnik = nullptr;
  QPushButton* m_cmdPodaciFirme = nullptr;
};

}  // namespace orsek
