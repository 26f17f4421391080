# SPDX-License-Identifier: Apache-2.0
"""The GlobalIds of examples/ifc_reexport: std::mt19937_64 from the example's seed, each id made
of two of its words, as GlobalIdMaker makes them, so a Python export gets the same ids as the
C++ one."""

_MASK = (1 << 64) - 1
_ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$"


class Mt19937_64:
    """The 64-bit Mersenne Twister with the standard library's parameters."""

    def __init__(self, seed: int) -> None:
        self.state = [seed & _MASK]
        for i in range(1, 312):
            previous = self.state[-1]
            self.state.append((6364136223846793005 * (previous ^ (previous >> 62)) + i) & _MASK)
        self.index = 312

    def _twist(self) -> None:
        for i in range(312):
            y = (self.state[i] & ~0x7FFFFFFF & _MASK) | (self.state[(i + 1) % 312] & 0x7FFFFFFF)
            self.state[i] = self.state[(i + 156) % 312] ^ (y >> 1) ^ (0xB5026F5AA96619E9 if y & 1 else 0)
        self.index = 0

    def __call__(self) -> int:
        if self.index == 312:
            self._twist()
        y = self.state[self.index]
        self.index += 1
        y ^= (y >> 29) & 0x5555555555555555
        y ^= (y << 17) & 0x71D67FFFEDA60000
        y ^= (y << 37) & 0xFFF7EEE000000000
        return y ^ (y >> 43)


def encode(data: bytes) -> str:
    """The 22 characters of 16 bytes: two from the first byte, four from each following three."""
    digits = [data[0] >> 6, data[0] & 0x3F]
    for i in range(1, 16, 3):
        value = data[i] << 16 | data[i + 1] << 8 | data[i + 2]
        digits += [(value >> shift) & 0x3F for shift in (18, 12, 6, 0)]
    return "".join(_ALPHABET[digit] for digit in digits)


class GlobalIdMaker:
    def __init__(self, seed: int) -> None:
        self.bits = Mt19937_64(seed)

    def next(self) -> str:
        return encode(self.bits().to_bytes(8, "little") + self.bits().to_bytes(8, "little"))


def is_global_id(text: str) -> bool:
    return len(text) == 22 and "0" <= text[0] <= "3" and all(c in _ALPHABET for c in text)
