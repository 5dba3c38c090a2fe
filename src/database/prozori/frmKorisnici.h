#pragma once

#include "database/PodaciKlijenta.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace orsek {

/// The window "Matični podaci firme": a client's master record of the system
/// database. "Upis" saves the changed fields and copies the record into the
/// client's database for the year (not for a client being created);
/// "Odustani" and Esc change nothing.
class frmKorisnici : public QDialog {
  Q_OBJECT

 public:
  explicit frmKorisnici(QWidget* parent = nullptr);

  /// Shows the record of client `strKnj` modally; `strGodina` is the year
  /// whose database receives the copy (empty: gRadnaGodina); `bNovaBaza`
  /// tells that the client is being created. A record that cannot be read
  /// ends without a word.
  void Prikaz(const QString& strKnj, const QString& strGodina, bool bNovaBaza);

 private:
  void upis();

  PodaciKlijenta m_podaci;
  QString m_godina;
  bool m_nova = false;
  QHash<QString, QLineEdit*> m_polja;
  QCheckBox* m_chkAktivna = nullptr;
  QLabel* m_lblSifra = nullptr;
};

/// `UrediPodatkeFirme`: the master-record window for the chooser's client
/// and year.
void UrediPodatkeFirme(const QString& sifra, const QString& godina);

}  // namespace orsek
