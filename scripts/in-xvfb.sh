# Sourced first by a window script: runs the script again, with the same arguments, on a
# virtual X display of its own of WIDTHxHEIGHT, unless it already runs on one.
#   source scripts/in-xvfb.sh WIDTHxHEIGHT "$0" ARGUMENTS...
if [[ -z "${QUARVEL_INSIDE_XVFB:-}" ]]; then
  QUARVEL_INSIDE_XVFB=1 exec xvfb-run --auto-servernum --server-args="-screen 0 ${1}x24" "${@:2}"
fi
