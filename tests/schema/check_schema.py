#!/usr/bin/python3
"""Checks JSON documents against a JSON Schema with Debian's python3-jsonschema, formats too.

Usage: check_schema.py SCHEMA DOCUMENT...   (exit 1 with the first faults of each document)
"""
import json
import sys

import jsonschema


def main(schema_path, documents):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema, format_checker=validator_class.FORMAT_CHECKER)
    bad = False
    for path in documents:
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        for error in list(validator.iter_errors(document))[:5]:
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{path}: {where}: {error.message}", file=sys.stderr)
            bad = True
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
