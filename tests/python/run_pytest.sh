#!/bin/bash
# run_pytest.sh PYTHON PACKAGE_DIR TEST_DIR LEXORA_TOOL [DEFAULT_DICT]
# Runs the Python module's tests with pytest. pytest's own "no tests were
# collected" (exit status 5) is a failure here, like any other.
set -uo pipefail
python=$1
shift
export PYTHONPATH=$1 LEXORA_TEST_TOOL=$3 LEXORA_TEST_DEFAULT_DICT=${4:-}
export PYTHONDONTWRITEBYTECODE=1
unset LEXORA_DICT LEXORA_CODEPAGE
"$python" -m pytest -q -p no:cacheprovider "$2"
status=$?
case $status in
  0) ;;
  5) echo "run_pytest: pytest collected no tests in $2" >&2 ;;
  *) echo "run_pytest: pytest failed (exit status $status)" >&2 ;;
esac
exit "$status"
