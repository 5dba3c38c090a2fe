#!/usr/bin/env bash
# Measures the whole table of the program against its raw floor: every
# benchmark that sets a step of the program against plain sqlite3/libpq (or a
# plain Qt window, for the start-up), at each size, on both engines, several
# process runs each, and prints one markdown table of the ratios (least and
# median over the runs) with the machine's load before every run, then the
# resident memory of the start-up and the generation.
#
#   bench/merenja.sh BUILD_FOLDER [SIZE ...]
#
# BUILD_FOLDER is a Release build with ORSEK_BUILD_BENCH=ON. The sizes default
# to 10000 and 100000 lines (employees). Settings from the environment:
#   ORSEK_MERENJA_PUTA      process runs of each benchmark (default 3)
#   ORSEK_MERENJA_KRUGOVA   rounds within a run at 10,000 and below (default 5)
#   ORSEK_MERENJA_KRUGOVA_VELIKO  rounds within a run above 10,000 (default 2)
#   ORSEK_MERENJA_IZLAZ     folder for the raw output of every run (default: a
#                           new temporary folder, named at the end)
# The grid benchmark has a fixed grid of 10,000 rows, and the history one
# builds twelve closed months before its run (1.2 million lines at 100,000):
# both run at the first size only.
#
# Every benchmark states its goal (a ratio to its floor) and exits with 1 when
# one is missed. Within a process the program's way and the floor take turns
# going first, round by round, and on PostgreSQL the floor's statements go
# through the program's own session, so that one backend process serves both
# wherever the system runs it. A month's lines have every column filled as a
# run fills it (bench/MesecMerenja.h). What each floor does, through plain
# sqlite3 or libpq and C++ (rows inserted by one prepared statement go on
# PostgreSQL all in one pipeline, their answers read at its end):
#   payment orders   the accounts' reads, the grosses of the run and its
#                    report, the recapitulation by plain statements, the reads
#                    the orders are made from (the count of paid lines, the
#                    recapitulation's rows, the lines with their employees and
#                    banks, every column of the lines once, as the orders'
#                    record of them reads), then the same orders inserted by
#                    one prepared statement in one transaction after the delete
#   payment orders: order window  a plain QTableView over the orders read
#                    through sqlite3 or libpq, painted at the window's size
#   IOPPD fill       the run's lines read with the employees' columns, the
#                    earlier rows deleted and the fill's rows inserted by one
#                    prepared statement, the levy's count and the basis-97 sums
#   recapitulation   from the lines: one grouped SELECT of the sums it reads;
#                    from the report: the report's rows read once grouped by
#                    their group code with the levy and the headcount, the
#                    rates read, the amounts worked out in memory and only the
#                    contribution rows and Rekap written (checked first to
#                    leave exactly the program's rows)
#   run: close       the lines with their employees' dates and the grosses of
#                    the run and its report read first (the close's questions),
#                    then that recapitulation, the OZ lines and coefficients, the
#                    month's history, UZ and OPD1 rows written in one
#                    transaction, the headers read again
#   run: delete      the run's header deleted, its lines going with it, then
#                    the run left counted and its first screen's grid fields
#                    read
#   run: column sums the same footers by the least work that gives them: on
#                    PostgreSQL one grouped SELECT of the sums of the grid's
#                    numeric columns and of each line's tax to pay rounded to
#                    the cent; on SQLite the summed columns of the run's lines
#                    read once and added as ten-thousandths (checked first to
#                    give the program's footers)
#   main window      the run's lines counted and the grid's fields of one
#                    screen read, each value made into text (the program: its
#                    lines model opened and the texts of its first screen)
#   history          the same month in a company without history (on
#                    PostgreSQL both vacuumed before every round and served
#                    on one core)
#   register         the register's SELECT read into memory
#   grid             the SELECT read into memory; for every cell's text, each
#                    value's text then made in a buffer as plain C shows it
#                    and turned into the UTF-16 text a Qt view must be
#                    handed (one QString whose memory serves every cell, as
#                    the program's model keeps one), since no view paints
#                    the C buffer
#   company file opening  PRAGMA quick_check of the same company file (grown
#                    to 1,000 MB of closed months) through plain sqlite3,
#                    against the opening as start-up opens it and against the
#                    first write after it, which waits for the file's pages
#                    to be checked; each opening a process of its own, on
#                    a machine the benchmark loads itself (one busy thread
#                    per core at the normal priority, ORSEK_BENCH_OPTERECENJE)
#   start-up         a plain QTableView told the run's count of lines over
#                    the grid's fields of one screen read through sqlite3 or
#                    libpq, each value kept as it came and turned into text
#                    only when painted, shown maximized as the main window is; the program's start is main()'s whole, with a
#                    scripted login (also given without the login's share);
#                    both measured when the shown window's first paint is
#                    done (the check of its rows is made after the measure);
#                    each start a process of its own
set -u

if [[ $# -lt 1 || ! -d "$1/bench" ]]; then
  echo "usage: $0 BUILD_FOLDER [SIZE ...]   (a Release build with -DORSEK_BUILD_BENCH=ON)" >&2
  exit 2
fi
bench_folder=$(cd "$1/bench" && pwd)
shift
sizes=("$@")
[[ ${#sizes[@]} -eq 0 ]] && sizes=(10000 100000)
for n in "${sizes[@]}"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "a size is a whole number: $n" >&2; exit 2; }
done
runs=${ORSEK_MERENJA_PUTA:-3}
rounds_small=${ORSEK_MERENJA_KRUGOVA:-5}
rounds_large=${ORSEK_MERENJA_KRUGOVA_VELIKO:-2}
out=${ORSEK_MERENJA_IZLAZ:-$(mktemp -d "${TMPDIR:-/tmp}/orsek-merenja.XXXXXX")}
mkdir -p "$out"
results="$out/rezultati.tsv"  # operation, engine, size, ratio, load
memory="$out/memorija.tsv"    # what, engine, size, MB values
: >"$results"
: >"$memory"
: >"$out/problemi.txt"
export QT_QPA_PLATFORM=offscreen
start=$(date +%s)

load_now() { cut -d' ' -f1 /proc/loadavg; }

# One process run of a benchmark: "run NAME SIZE PROGRAM [ARGUMENTS...]";
# its output goes to a file of its own, whose name it prints. The load of the
# last minute is kept beside it, as `uptime` gives it.
run() {
  local name=$1 size=$2 program=$3
  shift 3
  local rounds=$rounds_small
  ((size > 10000)) && rounds=$rounds_large
  local log="$out/$name-$size-$(date +%H%M%S%N).log"
  uptime >"$log.load"
  echo "$(date +%T) $name at $size (load $(load_now))" >&2
  ORSEK_BENCH_LINIJA=$size ORSEK_BENCH_RADNIKA=$size ORSEK_BENCH_KRUGOVA=$rounds \
    "$bench_folder/$program" "$@" >"$log" 2>"$log.err"
  # 1 is a missed goal, which the table shows; anything else is a failure.
  local rc=$?
  if ((rc > 1)) || grep -q 'skipped: [^ ]' "$log"; then
    echo "$name at $size: exit $rc$(grep -m1 -o 'skipped: [^ ].*' "$log" | sed 's/^/, /') ($log)" >>"$out/problemi.txt"
  fi
  echo "$log"
}

load_of() { sed -E 's/.*load average: ([0-9.]+).*/\1/' "$1.load"; }

# The summary of the shared harness: "engine step program plain ratio result".
harness() {
  local operation=$1 size=$2 log=$3
  sed -nE 's/^(SQLite|PostgreSQL) +(.*[^ ]) +[0-9.]+ +[0-9.]+ +([0-9.]+)  (ok|GOAL MISSED)$/\1\t\2\t\3/p' "$log" |
    while IFS=$'\t' read -r engine step ratio; do
      [[ $step != "$operation" ]] && step="$operation: $step"
      printf '%s\t%s\t%s\t%s\t%s\n' "$step" "$engine" "$size" "$ratio" "$(load_of "$log")"
    done >>"$results"
}

# The register's summary: the median of the rounds' ratios of the size.
register() {
  local size=$1 log=$2
  awk -v n="$size" -v load="$(load_of "$log")" -v OFS='\t' \
    '($1 == "SQLite" || $1 == "PostgreSQL") && $2 == n && $7 ~ /^[0-9.]+$/ {
       print "employee register", $1, n, $7, load }' "$log" >>"$results"
}

# The grid's summaries, one per engine: the median ratio of every cell's text
# (the step's name is five words; then rounds, program, plain, min, median).
grid() {
  local size=$1 log=$2
  awk -v n="$size" -v load="$(load_of "$log")" -v OFS='\t' '
    /^A grid of / { engine = $0; sub(/.* on /, "", engine); sub(/,.*/, "", engine) }
    /^grid: open, every cell.s text / && $10 ~ /^[0-9.]+$/ {
      print "grid, every cell formatted", engine, n, $10, load }' "$log" >>"$results"
}

# The start-up's summary: the median ratio, with the login and without it,
# and the program's resident memory (columns: engine, rounds, program, plain,
# min, median, login, ratio without the login, RSS, HWM, plain RSS).
startup() {
  local size=$1 log=$2
  awk -v n="$size" -v load="$(load_of "$log")" -v OFS='\t' \
    '($1 == "SQLite" || $1 == "PostgreSQL") && $6 ~ /^[0-9.]+$/ {
       print "start-up to the painted main window", $1, n, $6, load
       print "start-up to the painted main window, without the login", $1, n, $8, load }' "$log" >>"$results"
  awk -v n="$size" -v OFS='\t' \
    '($1 == "SQLite" || $1 == "PostgreSQL") && $9 ~ /^[0-9.]+$/ {
       print "start-up resident VmRSS / VmHWM [MB]", $1, n, $9 " / " $10 }' "$log" >>"$memory"
}

# The previews' summaries, the payslips' and the pay list's, each under its
# own title: the whole build against its floor, and the first page and the
# peak memory (columns: engine, lines, first, floor, last, floor, ratio,
# peak, floor peak).
preview() {
  local log=$1
  awk -v load="$(load_of "$log")" -v OFS='\t' '
    /^The preview of every payslip/ { what = "payslip preview, every payslip" }
    /^The preview of the pay list/ { what = "pay list preview, \"Platni spisak\"" }
    what != "" && ($1 == "SQLite" || $1 == "PostgreSQL") && $2 ~ /^[0-9]+$/ && $7 ~ /^[0-9.]+$/ {
       print what, $1, $2, $7, load }' "$log" >>"$results"
  awk -v OFS='\t' '
    /^The preview of every payslip/ { what = "payslip preview" }
    /^The preview of the pay list/ { what = "pay list preview" }
    what != "" && ($1 == "SQLite" || $1 == "PostgreSQL") && $2 ~ /^[0-9]+$/ && $8 ~ /^[0-9.]+$/ {
       print what ": first page [ms] / peak VmHWM [MB]", $1, $2, $3 " / " $8 }' "$log" >>"$memory"
}

# The generation's memory: the peak growth while it runs.
generation_memory() {
  local engine=$1 size=$2 log=$3
  sed -nE 's/.*peak during the generation.*: ([0-9.]+) MB, growth ([0-9.]+) MB/\1 \2/p' "$log" |
    while read -r peak growth; do
      printf 'generation peak VmHWM / growth [MB]\t%s\t%s\t%s / %s\n' "$engine" "$size" "$peak" "$growth"
    done >>"$memory"
}

first_size=${sizes[0]}
for size in "${sizes[@]}"; do
  for ((r = 1; r <= runs; ++r)); do
    harness "payment orders" "$size" "$(run payment_orders "$size" orsek_payment_orders_bench)"
    harness "IOPPD fill" "$size" "$(run ioppd_fill "$size" orsek_ioppd_fill_bench)"
    harness "recapitulation" "$size" "$(run recap "$size" orsek_recap_bench)"
    harness "run" "$size" "$(run run_menu "$size" orsek_run_life_cycle_bench)"
    harness "main window's lines model" "$size" "$(run main_window "$size" orsek_main_window_bench)"
    [[ $size == "$first_size" ]] && harness "history" "$size" "$(run history "$size" orsek_history_bench)"
    register "$size" "$(run register "$size" orsek_register_bench "--benchmark_filter=/$size/")"
    [[ $size == "$first_size" ]] && grid "$first_size" "$(run grid "$size" orsek_grid_bench --benchmark_filter=BM_GridSvihCelija)"
    startup "$size" "$(run startup "$size" orsek_startup_bench)"
    harness "company file opening" "$size" "$(run opening "$size" orsek_opening_bench)"
    generation_memory SQLite "$size" "$(run generation_memory "$size" orsek_generation_bench "--peak-memory=$size")"
    generation_memory PostgreSQL "$size" \
      "$(run generation_memory_server "$size" orsek_generation_bench "--peak-memory-server=$size")"
  done
done

# The start-up also at 200,000 lines, and the payslip and pay list previews
# at their own two sizes (10,000 and 100,000), once per run.
for ((r = 1; r <= runs; ++r)); do
  [[ " ${sizes[*]} " == *" 200000 "* ]] || startup 200000 "$(run startup 200000 orsek_startup_bench)"
  preview "$(run preview 0 orsek_pregled_listica_bench)"
done

minutes=$(( ($(date +%s) - start + 30) / 60 ))
echo
echo "Program against its raw floor, $runs process runs each ($(date -u '+%F %H:%M UTC'), $minutes min in all;"
echo "load: the 1-minute load average before each run)"
echo
echo "| operation | engine | size | ratio min | ratio median | runs | load before the runs |"
echo "|---|---|---:|---:|---:|---:|---|"
# Sorted by operation, engine and size; min and median over the runs.
sort -t$'\t' -k1,1 -k2,2r -k3,3n -s "$results" |
  awk -F'\t' '
    function flush(   i, j, t, m, n) {
      if (key == "") return
      n = count
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      printf "| %s | %s | %s | %.2f | %.2f | %d | %s |\n", op, engine, size, v[1], m, n, loads
    }
    { k = $1 FS $2 FS $3
      if (k != key) { flush(); key = k; op = $1; engine = $2; size = $3; count = 0; loads = "" }
      v[++count] = $4; loads = loads (loads == "" ? "" : ", ") $5 }
    END { flush() }'
echo
echo "| resident memory | engine | size | each run |"
echo "|---|---|---:|---|"
sort -t$'\t' -k1,1 -k2,2r -k3,3n -s "$memory" |
  awk -F'\t' '
    { k = $1 FS $2 FS $3
      if (k != key) { if (key != "") print line " |"; key = k; line = "| " $1 " | " $2 " | " $3 " | " $4 }
      else line = line "; " $4 }
    END { if (key != "") print line " |" }'
if [[ -s $out/problemi.txt ]]; then
  echo
  echo "Runs that failed or skipped a step:"
  sed 's/^/- /' "$out/problemi.txt"
fi
echo
echo "Raw output of every run: $out"
