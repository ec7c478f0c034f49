#!/bin/sh
# Starts the installed editor with its shipped key definitions, help and
# rulers, unless LUMO already names a directory of the user's own.
here=$(dirname "$0")
if [ -z "${LUMO:-}" ]; then
  LUMO=$(cd "$here/../share/lumo" 2>/dev/null && pwd)/
  export LUMO
fi
exec "$here/../libexec/lumo/lumo" "$@"
