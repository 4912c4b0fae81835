"""The reads FuzzInput makes of the bytes, as writes: the part of the seed
encoders that both fuzz targets share (make_seed_corpus.py and
make_conversion_seed_corpus.py add the decisions of their own harness)."""


class FuzzEncoder:
    def __init__(self):
        self.data = bytearray()

    def byte(self, value):
        self.data.append(value & 0xFF)

    def below(self, count, value):
        assert 0 <= value < max(count, 1), (count, value)
        if count <= 1:
            return
        if count > 256:
            self.byte(value >> 8)
        self.byte(value)

    def flag(self, value):
        self.byte(1 if value else 0)

    def real(self, value):
        """A plain value w + f/256 with -128 <= w < 128, or one of the odd ones by name."""
        odd = {"zero": 0, "nan": 2, "inf": 3, "-max": 4, "denorm": 5}
        if value in odd:
            self.byte(odd[value])
        elif value == "huge":
            self.byte(6)
            self.byte(200)
        else:
            whole = int(value // 1)
            self.byte(7)
            self.byte(whole + 128)
            self.byte(int(round((value - whole) * 256)))
