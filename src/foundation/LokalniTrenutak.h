#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace orsek {

/// A stored day and time as a local date and time. A time the clocks skip
/// when they move forward (02:30 on the last Sunday of March here) exists in
/// no local form; it keeps its day and time at the offset the zone had before
/// the move, so that it is shown and written back as it was stored, never as
/// an empty date.
QDateTime LokalniTrenutak(QDate day, QTime time);

}  // namespace orsek
