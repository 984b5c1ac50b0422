#!/usr/bin/env python3
"""Validates the settings files against the JSON Schemas of resources/schema/: the golden saved
file, the documentation's example, and the files that set, lock, default and dump write in a
temporary folder.

usage: validate_schema.py SOURCE_DIR DRAFTING_OPTIONS_BINARY"""
import json
import os
import subprocess
import sys
import tempfile

import jsonschema


def main():
    source, binary = sys.argv[1], sys.argv[2]
    schemas = {}
    for name in ("admin", "settings"):
        with open(os.path.join(source, "resources", "schema", name + ".schema.json")) as f:
            schemas[name] = json.load(f)
        jsonschema.Draft7Validator.check_schema(schemas[name])
    checked = []

    def validate(path, kind):
        with open(path) as f:
            document = json.load(f)
        errors = sorted(jsonschema.Draft7Validator(schemas[kind]).iter_errors(document), key=lambda e: list(e.path))
        for e in errors:
            print("%s: %s: %s" % (path, "/".join(str(p) for p in e.path), e.message))
        checked.append(path)
        return not errors

    ok = validate(os.path.join(source, "tests", "golden", "settings_saved.json"), "admin")
    # The example of the format's documentation.
    with open(os.path.join(source, "doc", "settings-files.md")) as f:
        example = f.read().split("```json\n", 1)[1].split("```", 1)[0]
    if not jsonschema.Draft7Validator(schemas["admin"]).is_valid(json.loads(example)):
        print("doc/settings-files.md: the example does not match the administrator's schema")
        ok = False
    with tempfile.TemporaryDirectory() as folder:
        user, admin = os.path.join(folder, "settings.json"), os.path.join(folder, "admin.json")
        env = {k: v for k, v in os.environ.items() if not k.startswith(("DRAFTING_OPTIONS_", "XDG_CONFIG"))}
        env.update(HOME=folder, XDG_CONFIG_DIRS=folder)

        def run(*args, out=None):
            with open(out, "w") if out else open(os.devnull, "w") as stdout:
                subprocess.run([binary, "--settings", user, "--admin", admin] + list(args), env=env, check=True,
                               stdout=stdout)

        run("set", "general", "cmbPaperLengthUnit", "inch")
        run("set", "grid", "editorGridSpacing", "2.5cm", "--range", "2")
        run("set", "administration", "FrameAndTitleBlockPath", folder)
        run("set", "main", "cmbStandardName", "JIS")
        run("lock", "general", "checkViewFrame", "off")
        run("default", "general", "cmbPaperLengthUnit", "mm")
        run("dump", out=os.path.join(folder, "dump.json"))
        run("dump", "--changed", "--as", "locks", out=os.path.join(folder, "locks.json"))
        ok = validate(user, "settings") and ok
        for name in ("admin.json", "dump.json", "locks.json"):
            ok = validate(os.path.join(folder, name), "admin") and ok
        # A user's file holds no lock: the user's schema refuses the administrator's file.
        with open(os.path.join(folder, "admin.json")) as f:
            if jsonschema.Draft7Validator(schemas["settings"]).is_valid(json.load(f)):
                print("the user's schema takes a file with locks")
                ok = False
    print("%d files checked" % len(checked))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
