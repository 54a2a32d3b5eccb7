#!/usr/bin/env python3
"""Writes the scene fuzzer's seed corpus from the shipped scenes: every root object of every
scene of data/scenes/ as a scene of its own (with the scene's render settings), when it is
small. A whole level takes a second to build under the sanitizers; its parts take milliseconds,
and between them they hold every kind of object, component and template instance the levels use.

    fuzz/make_seeds.py DATA_DIR OUT_DIR
"""
import json
import pathlib
import sys

MAX_BYTES = 32 * 1024


def main():
    data, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    written = 0
    for scene in sorted((data / "scenes").glob("*.json")):
        doc = json.loads(scene.read_text())
        for i, obj in enumerate(doc.get("objects", [])):
            part = {"objects": [obj]}
            if "renderSettings" in doc:
                part["renderSettings"] = doc["renderSettings"]
            text = json.dumps(part, separators=(",", ":"))
            if len(text) <= MAX_BYTES:
                (out / f"{scene.stem}_{i}.json").write_text(text)
                written += 1
    print(f"make_seeds: {written} scene seeds in {out}")


if __name__ == "__main__":
    main()
