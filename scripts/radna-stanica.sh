#!/bin/sh
# Prepares this workstation for an office whose company lives on a PostgreSQL
# server: the role's password in ~/.pgpass, the data folder and the settings
# file vrklokal.ini that name the server's databases.
#
#   sh scripts/radna-stanica.sh SERVER PORT [SSL_MODE]
#
# SSL_MODE (disable, allow, prefer, require, verify-ca or verify-full) is
# written as the `SSL Mode` of both connections; without it a run keeps the
# mode the settings already name. Every other setting of an existing
# vrklokal.ini stays as it was: the script rewrites only its own keys.
#
# The password is read from the terminal without being shown (or, without a
# terminal, as one line of standard input). Written for any POSIX shell
# (Debian's sh is dash), so it works however it is started. Everything it
# makes is the user's alone: files 0600, folders 0700.
set -eu

greska() {
  echo "$*" >&2
  exit 1
}

# A mode of PostgreSQL's client library, or the reason in words ($2 says
# where the mode was found).
proveri_nacin() {
  case $1 in
    disable | allow | prefer | require | verify-ca | verify-full) ;;
    *) greska "SSL Mode \"$1\" $2 nije ispravan; dozvoljeni su disable, allow, prefer, require, verify-ca i verify-full." ;;
  esac
}

[ $# -eq 2 ] || [ $# -eq 3 ] || greska "Upotreba: sh $0 SERVER PORT [SSL_MODE]"
SERVER=$1
PORT=$2
ULOGA=plate
# A server's name or address goes into the password file and the connection
# strings as it stands: a host name or an IPv4 address, labels of letters and
# digits with hyphens only inside them (so never an option such as -h).
case $SERVER in
  *:*)
    greska "Server \"$SERVER\" je IPv6 adresa, a podešavanja programa i ~/.pgpass odvajaju port dvotačkom; upišite ime servera ili njegovu IPv4 adresu."
    ;;
  '' | *[!A-Za-z0-9.-]* | [.-]* | *[.-] | *..* | *.-* | *-.*)
    greska "Server \"$SERVER\" nije ime ni adresa servera."
    ;;
esac
case $PORT in
  '' | *[!0-9]*) greska "Port \"$PORT\" nije broj." ;;
esac
if [ ${#PORT} -gt 5 ] || [ "$PORT" -lt 1 ] || [ "$PORT" -gt 65535 ]; then
  greska "Port \"$PORT\" nije između 1 i 65535."
fi
NACIN=
if [ $# -eq 3 ]; then
  NACIN=$3
  proveri_nacin "$NACIN" "(treći argument)"
fi
[ -n "${HOME:-}" ] || greska "Nije poznat korisnikov folder (HOME)."
KUCA=${ORSEK_HOME:-$HOME/vrkpro}
INI=$KUCA/vrklokal.ini
# Without a mode given, the one the settings already name is kept.
if [ -z "$NACIN" ] && [ -f "$INI" ]; then
  NACIN=$(awk '
    {
      linija = $0; sub(/^[ \t]+/, "", linija); k = tolower(linija); sub(/[ \t]*=.*/, "", k)
      if (k != "konekcijaorsek" && k != "sisbaza") next
      sub(/^[^=]*=/, "", linija); n = split(linija, delovi, ";")
      for (i = 1; i <= n; ++i) {
        j = index(delovi[i], "="); if (j == 0) continue
        kk = tolower(substr(delovi[i], 1, j - 1)); gsub(/^[ \t]+|[ \t]+$/, "", kk)
        v = substr(delovi[i], j + 1); gsub(/^[ \t]+|[ \t\r]+$/, "", v)
        if ((kk == "ssl mode" || kk == "sslmode") && v != "") { print v; exit }
      }
    }' "$INI")
  [ -z "$NACIN" ] || proveri_nacin "$NACIN" "u $INI"
fi

umask 077

# The password: typed without an echo at a terminal, the echo back on
# whatever way the read ends.
if [ -t 0 ]; then
  printf 'Lozinka korisnika %s: ' "$ULOGA" >&2
  stty -echo
  trap 'stty echo' EXIT
  trap 'exit 130' INT TERM HUP
fi
LOZINKA=
IFS= read -r LOZINKA || :
if [ -t 0 ]; then
  stty echo
  trap - EXIT INT TERM HUP
  echo >&2
fi
[ -n "$LOZINKA" ] || greska "Lozinka je prazna: ~/.pgpass i podešavanja nisu menjani. Pokrenite ponovo i upišite lozinku korisnika $ULOGA."

# PostgreSQL's client library reads ':' and '\' of a field as a separator and
# an escape: they are written \: and \\.
POLJE=$(printf '%s\n' "$LOZINKA" | sed 's/[\\:]/\\&/g')
PGPASS=$HOME/.pgpass
PREFIKS="$SERVER:$PORT:*:$ULOGA:"
# The line of this server and role replaces an earlier one (the client takes
# the first line that fits); every other line stays.
NOVI=$(mktemp "$HOME/.pgpass.XXXXXX")
trap 'rm -f "$NOVI"' EXIT
if [ -f "$PGPASS" ]; then
  awk -v p="$PREFIKS" 'index($0, p) != 1' "$PGPASS" > "$NOVI"
fi
printf '%s%s\n' "$PREFIKS" "$POLJE" >> "$NOVI"
chmod 0600 "$NOVI"
mv "$NOVI" "$PGPASS"
trap - EXIT

mkdir -p "$KUCA/podaci"
chmod 0700 "$KUCA" "$KUCA/podaci"
SSL=
[ -z "$NACIN" ] || SSL="SSL Mode=$NACIN;"
FIRMA="KonekcijaOrsek=Provider=PostgreSQL;Data Source=$SERVER,$PORT;User ID=$ULOGA;${SSL}Initial Catalog="
SISTEM="SisBaza=Provider=PostgreSQL;Data Source=$SERVER,$PORT;User ID=$ULOGA;${SSL}Initial Catalog=plate_sistem"
if [ -f "$INI" ]; then
  # This script's keys go right under their sections' headers; every other
  # line stays where it was. Sections and keys compare without regard to
  # case, as the program reads them.
  awk -v put="PutBazePlata=$KUCA/podaci" -v firma="$FIRMA" -v sistem="$SISTEM" '
    function kljuc(linija) { sub(/=.*/, "", linija); gsub(/^[ \t]+|[ \t]+$/, "", linija); return tolower(linija) }
    /^[ \t]*\[/ {
      sekcija = tolower($0); gsub(/^[ \t]*\[|\][ \t\r]*$/, "", sekcija)
      print
      if (sekcija == "orsekbaza") { print put; print firma; print "ImeBazePlata=plate_firma"; imaFirmu = 1 }
      if (sekcija == "vrk probaza") { print sistem; imaSistem = 1 }
      next
    }
    sekcija == "orsekbaza" && (kljuc($0) == "putbazeplata" || kljuc($0) == "konekcijaorsek" || kljuc($0) == "imebazeplata") { next }
    sekcija == "vrk probaza" && kljuc($0) == "sisbaza" { next }
    { print }
    END {
      if (!imaFirmu) { print ""; print "[OrsekBaza]"; print put; print firma; print "ImeBazePlata=plate_firma" }
      if (!imaSistem) { print ""; print "[Vrk ProBaza]"; print sistem }
    }' "$INI" > "$INI.novi"
else
  cat > "$INI.novi" <<EOF
[OrsekBaza]
PutBazePlata=$KUCA/podaci
$FIRMA
ImeBazePlata=plate_firma

[Vrk ProBaza]
$SISTEM
EOF
fi
chmod 0600 "$INI.novi"
mv "$INI.novi" "$INI"

echo "Lozinka je upisana u $PGPASS, podešavanja u $INI."
