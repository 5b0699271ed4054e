"""The check's verdicts as src/check/verdicts.h declares them, for the checks of the files that
repeat them (check_examples.py, check_docs.py).

read(path) gives {number: meaning} from the enumerators of `enum class verdict` and the rows of
`verdict_table`; a file in another form is an error, not an empty table.
"""
import re

# The wrapper's own status beside the verdicts: the controller was not started.
NOT_STARTED = 4


def read(path):
    with open(path, encoding="utf-8") as f:
        code = f.read()
    enum = re.search(r"enum class verdict\b[^{]*\{(.*?)\};", code, re.S)
    table = re.search(r"verdict_table\[\] = \{(.*?)\n\};", code, re.S)
    if not enum or not table:
        raise SystemExit(f"{path}: no enum class verdict or no verdict_table")
    numbers = {name: int(number) for name, number in re.findall(r"(\w+) = (\d+),", enum.group(1))}
    rows = re.findall(r'\{verdict::(\w+), "((?:[^"\\]|\\.)*)"\}', table.group(1))
    if not numbers or len(rows) != len(numbers) or {name for name, _ in rows} != set(numbers):
        raise SystemExit(f"{path}: the enumerators {sorted(numbers)} and the rows {[n for n, _ in rows]} differ")
    return {numbers[name]: meaning for name, meaning in rows}


def listed(numbers):
    """'0, 1, 2, 3 or 5', as the texts list them."""
    words = [str(n) for n in sorted(numbers)]
    return words[0] if len(words) == 1 else ", ".join(words[:-1]) + " or " + words[-1]
