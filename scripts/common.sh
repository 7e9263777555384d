# Shared by the scripts: repository root, ccache set-up that survives another clone path.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
jobs=$(nproc 2>/dev/null || echo 4)
