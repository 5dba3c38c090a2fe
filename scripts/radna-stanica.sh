#!/bin/sh
# Prepares this workstation for an office whose company lives on a PostgreSQL
# server: the role's password in ~/.pgpass, the data folder and the settings
# file vrklokal.ini that name the server's databases.
#
#   sh scripts/radna-stanica.sh SERVER PORT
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

[ $# -eq 2 ] || greska "Upotreba: sh $0 SERVER PORT"
SERVER=$1
PORT=$2
ULOGA=plate
# A server's name or address goes into the password file and the connection
# strings as it stands: letters, digits, dots and hyphens only.
case $SERVER in
  '' | *[!A-Za-z0-9.-]*) greska "Server \"$SERVER\" nije ime ni adresa servera." ;;
esac
case $PORT in
  '' | *[!0-9]*) greska "Port \"$PORT\" nije broj." ;;
esac
[ -n "${HOME:-}" ] || greska "Nije poznat korisnikov folder (HOME)."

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

KUCA=${ORSEK_HOME:-$HOME/vrkpro}
mkdir -p "$KUCA/podaci"
chmod 0700 "$KUCA" "$KUCA/podaci"
INI=$KUCA/vrklokal.ini
cat > "$INI.novi" <<EOF
[OrsekBaza]
PutBazePlata=$KUCA/podaci
KonekcijaOrsek=Provider=PostgreSQL;Data Source=$SERVER,$PORT;User ID=$ULOGA;Initial Catalog=
ImeBazePlata=plate_firma

[Vrk ProBaza]
SisBaza=Provider=PostgreSQL;Data Source=$SERVER,$PORT;User ID=$ULOGA;Initial Catalog=plate_sistem
EOF
chmod 0600 "$INI.novi"
mv "$INI.novi" "$INI"

echo "Lozinka je upisana u $PGPASS, podešavanja u $INI."
