#!/usr/bin/env python3
"""Writes the export fuzzer's hand-made seed inputs into corpus/.

Each seed is built with an encoder that makes, read for read, the decisions
FuzzInput, FuzzedScene and FuzzedExport take from the bytes, so a seed says
in words which scene and which host calls it stands for. Change the encoder
with the decoding, then run this again: the seeds are rewritten, the inputs
the fuzzer added (named by their hash) are left alone.

    tests/fuzz/make_seed_corpus.py
"""

import pathlib

from fuzz_encoder import FuzzEncoder

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"

# The pools FuzzedScene and FuzzedExport choose from, by index.
IDS = ["a", "b", "c", "d", "e", "f", "", "unknown"]
NAMES = ["", "Body", "Body", "a b", "line\nbreak", "cr\rhere", "tab\there", "nul\0inside",
         ".", "..", "...", "../x", "..\\x", "../../escaped", "/", "\\", "A.mtl", "A.obj",
         'a:b*c?"<>|', "\x7f", "\u00fcn\u00efc\u00f6de \U0001F600", "x" * 300]
IMAGES = ["-", "wood.png", "other/wood.png", "stone.jpg", "folder.png", "pipe.png",
          "dangling.png", "link.png", "..", ".", "other/", "missing.png", "", "a b.png",
          "wo\nod.png", "other/../wood.png"]
OUTPUT_NAMES = ["model.obj", "model", "a.b.obj", "model.OBJ", "x.obj.obj", ".obj",
                "my model.obj", "m\u00f6del.obj"]
OBSTACLES = ["none", "output folder missing", "output path is a folder", "mtl path is a folder",
             "texture folder name is a file", "stale image in texture folder",
             "part path is a folder"]

# Host calls of the script (ScriptedHost::Call).
BEGIN, END, TEXTURE, STYLE, MESH, SET, PART, FILE, STORE_ALL, BREP = range(10)


class Encoder(FuzzEncoder):
    """The reads of this target's harness beyond FuzzInput's."""

    def id(self, name):
        self.below(len(IDS), IDS.index(name))

    def name(self, name):
        """One of NAMES, or else free text of up to 12 ASCII characters."""
        if name in NAMES:
            self.below(len(NAMES) + 1, NAMES.index(name))
            return
        text = name.encode("ascii") if isinstance(name, str) else name
        self.below(len(NAMES) + 1, len(NAMES))
        self.below(13, len(text))
        for unit in text:
            self.byte(unit)

    def ids(self, max_count, names):
        self.below(max_count + 1, len(names))
        for name in names:
            self.id(name)

    def color(self, rgb):
        for channel in rgb:
            self.real(channel)


def texture(enc, id, name, image, size=None, scale=None, scale_specified=False):
    enc.id(id)
    enc.name(name)
    enc.below(len(IMAGES), IMAGES.index(image))
    enc.flag(size is not None)
    if size is not None:
        enc.real(size[0])
        enc.real(size[1])
    enc.flag(scale is not None)
    if scale is not None:
        enc.real(scale[0])
        enc.real(scale[1])
        enc.flag(scale_specified)


def style(enc, id, name, ambient=None, diffuse=None, specular=None, filter=None,
          shininess=None, opacity=None, ambient_map=None, diffuse_map=None, specular_map=None):
    enc.id(id)
    enc.name(name)
    colors = [ambient, diffuse, specular, filter]
    reals = [shininess, opacity]
    maps = [ambient_map, diffuse_map, specular_map]
    present = sum(1 << i for i, v in enumerate(colors + reals) if v is not None)
    enc.byte(present)
    enc.byte(sum(1 << i for i, v in enumerate(maps) if v is not None))
    for value in colors:
        if value is not None:
            enc.color(value)
    for value in reals:
        if value is not None:
            enc.real(value)
    for value in maps:
        if value is not None:
            enc.id(value)


def mesh(enc, id, name, vertices, facets, normals=(), texture_sets=(), style_ids=(),
         facet_style_sets=(), facet_styles=None, reads_before_failure=None,
         out_of_range=False):
    """facets: (vertex indices, normal indices or None, texture indices or None,
    undelivered); an index may be ("outside", k) with k choosing from
    -1, count, count + 1, count + 2, -2, INT_MAX, INT_MIN.
    texture_sets: None for a null set, or (kind, [(u, v, w, unreadable)]) with
    kind 1 (2D), 2 (3D) or 3 (2D with unreadable vertices).
    facet_styles: per facet None, ("set", i) or ("beyond", k)."""
    enc.id(id)
    enc.name(name)
    enc.ids(2, list(style_ids))
    enc.below(13, len(vertices))
    for vertex in vertices:
        enc.color(vertex)
    enc.below(7, len(normals))
    for normal in normals:
        enc.color(normal)
    enc.below(4, len(texture_sets))
    texture_total = 0
    for tset in texture_sets:
        if tset is None:
            enc.below(4, 0)
            continue
        kind, uvs = tset
        enc.below(4, kind)
        enc.below(6, len(uvs))
        for u, v, w, unreadable in uvs:
            enc.color((u, v, w))
            if kind == 3:
                enc.flag(unreadable)
        texture_total += len(uvs)

    def index(count, value):
        outside = ["-1", "count", "count+1", "count+2", "-2", "INT_MAX", "INT_MIN"]
        if out_of_range:
            if isinstance(value, tuple):
                enc.below(8, 0)
                enc.below(7, outside.index(value[1]))
                return
            enc.below(8, 1)
        enc.below(count, value)

    enc.below(9, len(facets))
    for vertex_ids, normal_ids, texture_ids, undelivered in facets:
        enc.below(7 if vertices or out_of_range else 3, len(vertex_ids))
        enc.byte((1 if normal_ids is not None else 0) | (2 if texture_ids is not None else 0) |
                 (4 if undelivered else 0))
        for c, vertex in enumerate(vertex_ids):
            index(len(vertices), vertex)
            if normal_ids is not None:
                index(len(normals), normal_ids[c])
            if texture_ids is not None:
                index(texture_total, texture_ids[c])

    enc.below(4, len(facet_style_sets))
    for ids in facet_style_sets:
        enc.ids(2, list(ids))
    for f in range(len(facets)):
        choice = facet_styles[f] if facet_styles else None
        if choice is None:
            enc.below(4, 0)
        elif choice[0] == "set":
            enc.below(4, 1)
            enc.below(len(facet_style_sets), choice[1])
        else:
            enc.below(4, 2)
            enc.below(3, choice[1])
    if reads_before_failure is None:
        enc.below(16, 1)
    else:
        enc.below(16, 0)
        enc.below(40, reads_before_failure)


def container(enc, id, name, children):
    enc.id(id)
    enc.name(name)
    enc.below(5, len(children))
    for child in children:
        enc.id(child)


def seed(settings_per_part=False, odd_type=False, out_of_range=False, output="model.obj",
         obstacle="none", textures=(), styles=(), meshes=(), sets=(), parts=(), file=None,
         default_color=None, script=()):
    """Each of textures, styles, meshes: keyword dictionaries for the functions
    above; sets and file: (id, name, children); parts: (id, name, children,
    style ids); script: (call, choice) pairs, empty for the plain translation."""
    enc = Encoder()
    enc.byte((1 if settings_per_part else 0) | (2 if odd_type else 0) |
             (4 if out_of_range else 0) | (OUTPUT_NAMES.index(output) << 3))
    enc.below(len(OBSTACLES), OBSTACLES.index(obstacle))
    enc.below(5, len(textures))
    enc.below(5, len(styles))
    enc.below(7, len(meshes))
    enc.below(4, len(sets))
    enc.below(6, len(parts))
    for t in textures:
        texture(enc, **t)
    for s in styles:
        style(enc, **s)
    for m in meshes:
        mesh(enc, out_of_range=out_of_range, **m)
    for s in sets:
        container(enc, *s)
    for id, name, children, style_ids in parts:
        container(enc, id, name, children)
        enc.ids(2, list(style_ids))
    enc.flag(file is not None)
    if file is not None:
        container(enc, *file)
    enc.flag(default_color is not None)
    if default_color is not None:
        enc.color(default_color)
    for call, choice in script:
        enc.below(10, call)
        enc.byte(choice)
    return bytes(enc.data)


QUAD = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
UVS = [(0, 0, 0, False), (1, 0, 0, False), (1, 1, 0, False), (0, 1, 0, False)]
TRIANGLES = [([0, 1, 2], [0, 0, 0], [0, 1, 2], False), ([0, 2, 3], [0, 0, 0], [0, 2, 3], False)]


def textured_quad(id="c", name="Body", style_ids=("b",), **extra):
    return dict(id=id, name=name, vertices=QUAD, normals=[(0, 0, 1)],
                texture_sets=[(1, UVS)], facets=TRIANGLES, style_ids=style_ids, **extra)


WOOD_STYLE = dict(id="b", name="Wood", diffuse=(0.5, 0.25, 0), diffuse_map="a")
PLAIN_TRANSLATION = [(BEGIN, 1), (STORE_ALL, 0), (PART, 0), (PART, 1), (PART, 2), (FILE, 0),
                     (END, 0)]

SEEDS = {
    # One part with a textured, styled mesh, translated as a host does.
    "seed-single-file": seed(
        textures=[dict(id="a", name="Wood", image="wood.png")],
        styles=[WOOD_STYLE], meshes=[textured_quad()],
        parts=[("d", "Body", ["c"], [])], file=("e", "File", ["d"])),
    # Three parts under FilePerPart, two named alike and one named like a path.
    "seed-file-per-part": seed(
        settings_per_part=True,
        textures=[dict(id="a", name="Wood", image="wood.png")],
        styles=[WOOD_STYLE], meshes=[textured_quad()],
        sets=[("f", "Set", ["c"])],
        parts=[("d", "Body", ["c"], []), ("e", "Body", ["f"], ["b"]),
               ("a", "../x", ["c", "f"], [])],
        script=PLAIN_TRANSLATION),
    # Images named by odd paths: the parent and the current folder, a folder
    # with a trailing separator, a line break in the name.
    "seed-odd-texture-paths": seed(
        textures=[dict(id="a", name="Up", image=".."), dict(id="b", name="Here", image="."),
                  dict(id="c", name="Folder", image="other/"),
                  dict(id="d", name="Broken", image="wo\nod.png")],
        styles=[dict(id="e", name="Mixed", ambient_map="a", diffuse_map="b",
                     specular_map="c")],
        meshes=[textured_quad(id="f", style_ids=["e"])],
        parts=[("a", "Body", ["f"], [])]),
    # Images that are a FIFO, a folder, a dangling link, missing, a link,
    # and two files of one name in different folders.
    "seed-unreadable-images": seed(
        textures=[dict(id="a", name="Pipe", image="pipe.png"),
                  dict(id="b", name="Dir", image="folder.png", size=(2, 2)),
                  dict(id="c", name="Gone", image="dangling.png"),
                  dict(id="d", name="Linked", image="link.png", scale=(2, 0.5),
                       scale_specified=True)],
        styles=[dict(id="e", name="P", diffuse_map="a"), dict(id="f", name="D", diffuse_map="b"),
                dict(id="b", name="G", diffuse_map="c"), dict(id="c", name="L", diffuse_map="d")],
        meshes=[textured_quad(id="a", style_ids=["e"]), textured_quad(id="d", style_ids=["f"]),
                textured_quad(id="e", style_ids=["c"])],
        parts=[("f", "Body", ["a", "d", "e"], ["b"])]),
    # The host throws from a mesh read in the middle of a group, a facet is
    # not delivered and some texture vertices can't be read; then the next
    # part and run go on.
    "seed-failing-reads": seed(
        styles=[WOOD_STYLE],
        meshes=[textured_quad(id="c", reads_before_failure=5),
                dict(id="d", name="Partly", vertices=QUAD, normals=[(0, 0, 1)],
                     texture_sets=[(3, [(0, 0, 0, False), (1, 0, 0, True), (1, 1, 0, False)]),
                                   None],
                     facets=[([0, 1, 2], None, [0, 1, 2], False),
                             ([0, 2, 3], [0, 0, 0], None, True),
                             ([1, 2, 3], None, [2, 1, 0], False)],
                     style_ids=["b"])],
        parts=[("a", "Throws", ["c"], []), ("e", "Partly", ["d"], [])],
        script=[(BEGIN, 0), (STORE_ALL, 0), (PART, 0), (PART, 1), (END, 0),
                (BEGIN, 0), (STORE_ALL, 0), (PART, 1), (END, 0)]),
    # The same consumer through three runs, with the output rewritten each
    # time, then called outside a run.
    "seed-repeated-runs": seed(
        settings_per_part=True,
        textures=[dict(id="a", name="Wood", image="wood.png")],
        styles=[WOOD_STYLE], meshes=[textured_quad()],
        parts=[("d", "Body", ["c"], ["b"]), ("e", "Other", ["c"], [])],
        script=[(BEGIN, 1), (STORE_ALL, 0), (PART, 0), (END, 0),
                (BEGIN, 0), (STORE_ALL, 0), (PART, 0), (PART, 1), (END, 0),
                (BEGIN, 1), (TEXTURE, 0), (STYLE, 0), (MESH, 0), (PART, 1), (END, 0),
                (PART, 0), (MESH, 0), (TEXTURE, 0), (BREP, 0)]),
    # Parts, sets, styles and facet styles naming ids that were never
    # consumed, the empty id, and one id shared by objects of different kinds.
    "seed-unknown-ids": seed(
        styles=[dict(id="a", name="Red", diffuse=(1, 0, 0), diffuse_map="unknown")],
        meshes=[dict(id="a", name="Shared", vertices=QUAD[:3],
                     facets=[([0, 1, 2], None, None, False)] * 3,
                     style_ids=["unknown"], facet_style_sets=[["a", "unknown"], [""]],
                     facet_styles=[("set", 1), ("beyond", 0), ("beyond", 2)])],
        sets=[("b", "Loop", ["b", "unknown"])],
        parts=[("c", "Body", ["a", "unknown", "", "b"], ["unknown", "a"])],
        file=("d", "File", ["c", "unknown", "d"])),
    # Indices outside their mesh, in vertices, normals and texture vertices.
    "seed-indices-out-of-range": seed(
        out_of_range=True,
        meshes=[dict(id="a", name="Wild", vertices=QUAD, normals=[(0, 0, 1)],
                     texture_sets=[(2, [(0, 0, 0, False), (1, 1, 1, False)])],
                     facets=[([0, ("outside", "count"), 2], [0, 0, ("outside", "-1")],
                              [0, 1, ("outside", "INT_MAX")], False),
                             ([("outside", "INT_MIN"), 1, 2, 3], None, None, False),
                             ([0, 1], None, None, False)])],
        parts=[("b", "Body", ["a"], [])]),
    # The output's own folder is missing; then the part path is a folder.
    "seed-output-folder-missing": seed(
        output="model", obstacle="output folder missing",
        textures=[dict(id="a", name="Wood", image="wood.png")],
        styles=[WOOD_STYLE], meshes=[textured_quad()], parts=[("d", "Body", ["c"], [])]),
    "seed-part-path-is-a-folder": seed(
        settings_per_part=True, obstacle="part path is a folder",
        meshes=[textured_quad(style_ids=[])], parts=[("d", "Body", ["c"], []),
                                                     ("e", "Body", ["c"], [])],
        script=PLAIN_TRANSLATION),
    # The texture folder's name taken by a file, and a stale image in it.
    "seed-texture-folder-is-a-file": seed(
        obstacle="texture folder name is a file",
        textures=[dict(id="a", name="Wood", image="wood.png")],
        styles=[WOOD_STYLE], meshes=[textured_quad()], parts=[("d", "Body", ["c"], [])]),
    "seed-stale-image": seed(
        obstacle="stale image in texture folder",
        textures=[dict(id="a", name="Wood", image="wood.png"),
                  dict(id="b", name="Other", image="other/wood.png")],
        styles=[WOOD_STYLE, dict(id="c", name="Other", diffuse_map="b")],
        meshes=[textured_quad(id="d"), textured_quad(id="e", style_ids=["c"])],
        parts=[("f", "Body", ["d", "e"], [])]),
    # Names a file system or an OBJ line can't hold as they are, and styles
    # with every property, odd numbers included.
    "seed-hostile-names": seed(
        settings_per_part=True, output="my model.obj",
        textures=[dict(id="a", name="line\nbreak", image="a b.png")],
        styles=[dict(id="b", name="cr\rhere", ambient=("nan", "inf", "-max"),
                     diffuse=("denorm", "huge", -0.5), specular=(1, 1, 1),
                     filter=(0.5, 0.5, 0.5), shininess="nan", opacity=-1,
                     ambient_map="a", diffuse_map="a", specular_map="a")],
        meshes=[textured_quad(id="c", name="nul\0inside")],
        parts=[("d", "x" * 300, ["c"], []), ("e", "..", ["c"], ["b"]),
               ("f", "/", ["c"], []), ("a", b"\x01\x7f/..\t", ["c"], [])],
        file=("b", "A.obj", ["d"]), default_color=("nan", 0.5, 2),
        script=PLAIN_TRANSLATION),
    # An output type the plug-in doesn't know, and a consumer destroyed in
    # the middle of its run.
    "seed-odd-output-type": seed(
        odd_type=True, meshes=[textured_quad(style_ids=[])],
        parts=[("d", "Body", ["c"], [])], script=[(BEGIN, 0), (STORE_ALL, 0), (PART, 0)]),
}


def main():
    CORPUS.mkdir(exist_ok=True)
    for name, data in SEEDS.items():
        (CORPUS / name).write_bytes(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
