#!/usr/bin/env python3
"""Writes the conversion fuzzer's hand-made seed inputs into conversion-corpus/.

Each seed is built with an encoder that makes, read for read, the decisions
FuzzInput, FuzzedModel and FuzzedConversion take from the bytes, so a seed
says in words which assimp scene it stands for. Change the encoder with the
decoding, then run this again: the seeds are rewritten, the inputs the
fuzzer added (named by their hash) are left alone.

    tests/fuzz/make_conversion_seed_corpus.py
"""

import pathlib

from fuzz_encoder import FuzzEncoder

CORPUS = pathlib.Path(__file__).resolve().parent / "conversion-corpus"

# The pools FuzzedModel and FuzzedConversion choose from, by index.
EXTENSIONS = [".obj", ".gltf", ".glb", ".fbx"]
NAMES = ["", "Body", "Body", "a b", "line\nbreak", "\x1b[2J", "\x1b]0;t\x07", "\u009b1m", "..",
         "../x", b"\xff\xfe", "n\u00f6de"]
REFERENCES = ["wood.png", "WOOD.PNG", "sub\\stone.jpg", "sub/stone.jpg", "missing.png",
              "../outside.png", "/etc/passwd", "..%2Foutside.png", "w%6Fod.png",
              "C:\\models\\wood.png", "*0", "*1", "*7", "*-1", "", "emb.png",
              "\x1b[31mwood.png", "sub"]
HINTS = ["", "png", "jpg", "bmp", "rgba8888", "argb8888", "rgba0010", "dds", "xyz", "..",
         "\x1b[2J"]
TEXTURE_NAMES = ["", "emb.png", "wood.png", "../escape.png", "a/b/c.jpg", "C:\\x\\y.tga",
                 "\x1b[2J.png", "*0"]
SIDES = [0, 1, 2, 3, 7, 64, 65536, 65537, 1 << 31]
TEXTURE_TYPES = ["diffuse", "base_color", "ambient", "specular"]


class Encoder(FuzzEncoder):
    """The reads of this target's harness beyond FuzzInput's."""

    def vector(self, xyz):
        for value in xyz:
            self.real(value)

    def pick(self, pool, value):
        self.below(len(pool), pool.index(value))


def texture(enc, hint="", name="", width=0, height=None, png=False, data=b""):
    """height None: compressed, width bytes of data (PNG signature first when png)."""
    enc.pick(HINTS, hint)
    enc.pick(TEXTURE_NAMES, name)
    enc.pick(SIDES, width)
    enc.flag(height is None)
    if height is not None:
        enc.pick(SIDES, height)
    held = width if height is None else (width * height) % (1 << 32)
    if held > 4096:
        enc.flag(False)  # an empty texture of width 1
        return
    texels = (held + 3) // 4 if height is None else held
    enc.flag(png)
    byte_count = texels * 4
    payload = bytes(data) + bytes(byte_count)
    for i in range(byte_count):
        if png and i < 8:
            continue
        enc.byte(payload[i])


def material(enc, texture_count, name="", diffuse=None, shininess=None, maps=()):
    """maps: (type, reference or embedded index, uv channel or None)."""
    enc.pick(NAMES, name)
    enc.flag(diffuse is not None)
    if diffuse is not None:
        enc.vector(diffuse)
    enc.flag(shininess is not None)
    if shininess is not None:
        enc.real(shininess)
    given = {kind: (reference, channel) for kind, reference, channel in maps}
    for kind in TEXTURE_TYPES:
        enc.flag(kind in given)
        if kind not in given:
            continue
        reference, channel = given[kind]
        if isinstance(reference, int):
            enc.pick(REFERENCES, "")
            enc.flag(True)
            enc.below(texture_count, reference)
        else:
            enc.pick(REFERENCES, reference)
            if texture_count > 0:
                enc.flag(False)
            else:
                enc.flag(False)
        enc.flag(channel is not None)
        if channel is not None:
            enc.byte(channel + 1)


def mesh(enc, material_count, vertices, faces, name="", material_index=0, normals=None,
         uv_channels=()):
    """uv_channels: (channel, components, coordinates)."""
    enc.pick(NAMES, name)
    enc.below(material_count, material_index)
    enc.below(16, len(vertices) - 1)
    for vertex in vertices:
        enc.vector(vertex)
    enc.flag(normals is not None)
    if normals is not None:
        for normal in normals:
            enc.vector(normal)
    flags = 0
    for channel, _, _ in uv_channels:
        flags |= 1 << channel
    enc.byte(flags)
    for channel, components, coordinates in sorted(uv_channels):
        enc.below(3, components - 1)
        for uv in coordinates:
            enc.vector(uv)
    enc.below(12, len(faces))
    for face in faces:
        enc.below(8, len(face) - 1)
        for index in face:
            enc.below(len(vertices), index)


def node_tree(enc, mesh_count, nodes):
    """nodes: (parent index or None for the root, name, transform or None, mesh indices);
    each parent comes before its children."""
    enc.pick(NAMES, nodes[0][1])
    enc.below(64, len(nodes) - 1)
    for index, (parent, name, _, _) in enumerate(nodes[1:], start=1):
        if parent == index - 1:
            enc.flag(True)
        else:
            enc.flag(False)
            enc.below(index, parent)
        enc.pick(NAMES, name)
    for _, _, transform, meshes in nodes:
        enc.flag(transform is not None)
        if transform is not None:
            for value in transform:
                enc.real(value)
        if mesh_count > 0:
            enc.below(4, len(meshes))
            for m in meshes:
                enc.below(mesh_count, m)


TRIANGLE = [(0, 0, 0), (1, 0, 0), (0, 1, 0)]
UVS = [(0, 0, 0), (1, 0, 0), (0, 1, 0)]


def seed(extension="obj", per_part=False, textures=(), materials=(), meshes=(), nodes=None):
    enc = Encoder()
    enc.pick(EXTENSIONS, "." + extension)
    enc.flag(per_part)
    enc.below(4, len(textures))
    for t in textures:
        texture(enc, **t)
    materials = list(materials) or [{}]
    enc.below(4, len(materials) - 1)
    for m in materials:
        material(enc, len(textures), **m)
    meshes = list(meshes) or [{"vertices": TRIANGLE, "faces": [(0, 1, 2)]}]
    enc.below(4, len(meshes) - 1)
    for m in meshes:
        mesh(enc, len(materials), **m)
    node_tree(enc, len(meshes), nodes or [(None, "", None, [0])])
    return bytes(enc.data)


SEEDS = {
    "plain-triangle": seed(),
    "textured-triangle-beside-the-model": seed(
        materials=[{"name": "Body", "diffuse": (1, 0.5, 0), "maps": [("diffuse", "wood.png", None)]}],
        meshes=[{"vertices": TRIANGLE, "faces": [(0, 1, 2)], "uv_channels": [(0, 2, UVS)]}]),
    "embedded-png-in-a-glb": seed(
        extension="glb",
        textures=[{"hint": "png", "name": "emb.png", "width": 64, "png": True}],
        materials=[{"maps": [("base_color", 0, 0)]}],
        meshes=[{"vertices": TRIANGLE, "faces": [(0, 1, 2)], "uv_channels": [(0, 2, UVS)]}]),
    "uncompressed-texels": seed(
        textures=[{"width": 2, "height": 2, "data": b"\xff\x00\x00\xff" * 4}],
        materials=[{"maps": [("diffuse", "*0", None)]}]),
    "texel-count-past-32-bits": seed(
        textures=[{"hint": "rgba8888", "width": 1 << 31, "height": 2}],
        materials=[{"maps": [("diffuse", 0, None)]}]),
    "compressed-without-data-but-a-texel-hint": seed(
        textures=[{"hint": "rgba8888", "width": 7}],
        materials=[{"maps": [("diffuse", 0, None)]}]),
    "references-out-of-the-model-folder": seed(
        extension="gltf",
        materials=[{"maps": [("diffuse", "../outside.png", None), ("ambient", "/etc/passwd", None),
                             ("specular", "..%2Foutside.png", None)]}]),
    "names-with-control-characters-per-part": seed(
        per_part=True,
        materials=[{"name": "\x1b]0;t\x07", "maps": [("diffuse", "\x1b[31mwood.png", None)]}],
        nodes=[(None, "\x1b[2J", None, []), (0, "line\nbreak", None, [0]),
               (1, "\u009b1m", [2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1], [0])]),
    "points-and-lines-only": seed(
        meshes=[{"vertices": TRIANGLE, "faces": [(0,), (1, 2)]}]),
    "polygons-normals-and-odd-transforms": seed(
        meshes=[{"vertices": TRIANGLE + [(1, 1, 0)], "faces": [(0, 1, 3, 2), (0, 1, 2)],
                 "normals": [(0, 0, 1)] * 4, "uv_channels": [(1, 3, UVS + [(1, 1, 0)])]}],
        materials=[{"maps": [("diffuse", "wood.png", 1)]}],
        nodes=[(None, "", ["nan"] + [0] * 15, [0]), (0, "Body", ["inf"] * 16, [0, 0])]),
}


def main():
    CORPUS.mkdir(exist_ok=True)
    for name, data in SEEDS.items():
        (CORPUS / ("seed-" + name)).write_bytes(data)
    print(f"{len(SEEDS)} seeds in {CORPUS}")


if __name__ == "__main__":
    main()
