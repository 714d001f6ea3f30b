"""The game's one visual language: the palette, the type sizes, the touch metrics and the
pieces every screen is built from (text, plates, buttons, cards, panels and the icons drawn
with shapes). Scenes and templates take their look from here and nowhere else, so that a
player who has learnt one screen reads the next.

- Colour: dark surfaces; one accent for each screen's primary action, blue for the others, a
  muted grey for Quit and Exit, grey for what is locked, green for what is owned, gold for
  coins.
- Type: labels at least CAPTION (28 reference pixels: 14 dp on a phone 360 dp tall), numbers
  of the race at least NUMBER.
- Touch: every target at least TOUCH x TOUCH, EDGE away from the side edges (notches and
  rounded corners), darker while held (the renderer's pressed state).
- Over the race: text on translucent dark plates, a caption or unit beside every number, no
  full-screen picture where the 3D must show.
- The bottom centre (BANNER_BAND) stays free for the banner advert, which stays once shown.

Sizes are reference pixels of the 1280 x 720 canvas; the canvas grows with the screen's
aspect (1560 x 720 on a 19.5:9 phone, 1280 x 960 at 4:3), so anything placed against a side
is anchored to it."""

# Colours, RGBA 0..1 as a designer picks them.
INK = [1, 1, 1, 1]                     # text on every dark surface
INK_DIM = [0.74, 0.77, 0.83, 1]        # captions, units, hints
BACKDROP = [0.06, 0.07, 0.10, 1]       # behind a menu that shows no world
SURFACE = [0.13, 0.15, 0.20, 1]        # cards
SURFACE_EDGE = [0.24, 0.27, 0.35, 1]   # a card's rim
PLATE = [0.03, 0.04, 0.07, 0.62]       # under text over the race
SCRIM = [0.01, 0.02, 0.04, 0.66]       # dims the race under a panel
ACCENT = [0.97, 0.43, 0.10, 1]         # the primary action of a screen
SECONDARY = [0.19, 0.36, 0.64, 1]      # every other action
QUIET = [0.27, 0.29, 0.34, 1]          # Quit, Exit, Close: there, but not asking
LOCKED = [0.33, 0.34, 0.37, 1]         # what cannot be had yet
OWNED = [0.20, 0.64, 0.34, 1]          # what the player has
COIN = [1.0, 0.79, 0.22, 1]            # coins and prices
COIN_DARK = [0.72, 0.50, 0.08, 1]
WIN = [0.35, 0.85, 0.45, 1]            # a won race's title
LOSS = [1.0, 0.42, 0.36, 1]            # a lost race's title
CONTROL = [1, 1, 1, 0.20]              # the driving controls, over the road
CONTROL_RIM = [1, 1, 1, 0.55]
NEEDLE = [1.0, 0.30, 0.18, 1]

# Type sizes.
CAPTION = 28   # captions, units, hints: the smallest text there is
BODY = 32
BUTTON = 36
HEADING = 48
DISPLAY = 72   # the game's title
NUMBER = 44    # the race's numbers (HUD numbers are at least 40)

# Touch and layout.
TOUCH = 96            # the smallest target, both ways
EDGE = 40             # from the side edges
TOP = 24              # from the top edge
# Where the top left corner's elements start: the browser page keeps its full-screen button
# in that corner (36 CSS pixels and a margin: 96 reference pixels on a phone 390 CSS pixels
# tall), so nothing the player must read or press sits under it.
CORNER = 112
RADIUS = 16           # corners of buttons and cards
PLATE_RADIUS = 12
BANNER_BAND = (640, 100)  # kept free at the bottom centre

BUTTON_KINDS = {"primary": ACCENT, "secondary": SECONDARY, "quiet": QUIET,
                "owned": OWNED, "coin": COIN_DARK, "locked": LOCKED}


def rect(anchor=(0.5, 0.5), position=(0, 0), size=(100, 100), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "position": list(position), "size": list(size)}


def fill(inset=0):
    """A rect covering its parent (or the screen), `inset` in from every side."""
    return rect((0, 0), (0, 0), (-2 * inset, -2 * inset), anchor_max=(1, 1))


def image(colour, radius=None, outline=None, touch=False):
    out = {"type": "Image", "color": list(colour)}
    if not touch:
        out["raycastTarget"] = False
    if radius is not None:
        out["cornerRadius"] = radius
    if outline is not None:
        out["outline"] = outline
    return out


def text(name, words, anchor=(0.5, 0.5), position=(0, 0), size=(600, 60), font=BODY,
         colour=INK, align="center", pivot=(0.5, 0.5), active=True):
    """A label; its rect is at least one and a half lines tall, room for ascenders and
    descenders."""
    size = (size[0], max(size[1], round(font * 1.5)))
    label = {"type": "Label", "text": words, "fontSize": font}
    if colour != INK:
        label["color"] = list(colour)
    if align != "center":
        label["align"] = align
    out = {"name": name, "components": [rect(anchor, position, size, pivot=pivot), label]}
    if not active:
        out["active"] = False
    return out


def filling_text(name, words, font=BUTTON, colour=INK, inset=0, align="center"):
    """A label over the whole of its parent."""
    label = {"type": "Label", "text": words, "fontSize": font}
    if colour != INK:
        label["color"] = list(colour)
    if align != "center":
        label["align"] = align
    return {"name": name, "components": [fill(inset), label]}


def plate(name, anchor=(0.5, 0.5), position=(0, 0), size=(200, 100), children=(), pivot=(0.5, 0.5),
          colour=PLATE, active=True):
    """A translucent dark plate under text over the race. It takes no presses."""
    out = {"name": name, "components": [rect(anchor, position, size, pivot=pivot),
                                        image(colour, PLATE_RADIUS)],
           "children": list(children)}
    if not active:
        out["active"] = False
    return out


def button(name, words, on_click=None, anchor=(0.5, 0.5), position=(0, 0), size=(320, TOUCH),
           kind="secondary", active=True, font=BUTTON, pivot=(0.5, 0.5), extra=(), children=()):
    """A button of one of BUTTON_KINDS with its label. Without `on_click` the button is bound
    where it is used (an override of a template copy). `extra` adds components to it."""
    if size[0] < TOUCH or size[1] < TOUCH:
        from .common import GeneratorError
        raise GeneratorError(f"{name}: a button of {size} is smaller than a finger ({TOUCH})")
    clicks = {"type": "Button"}
    if on_click is not None:
        clicks["onClick"] = [on_click]
    out = {"name": name,
           "components": [rect(anchor, position, size, pivot=pivot),
                          image(BUTTON_KINDS[kind], RADIUS, touch=True), clicks, *extra],
           "children": [filling_text(name + "Label", words, font,
                                     INK_DIM if kind == "quiet" else INK)] + list(children)}
    if not active:
        out["active"] = False
    return out


def card(name, anchor=(0.5, 0.5), position=(0, 0), size=(400, 300), children=(), colour=SURFACE,
         active=True, pivot=(0.5, 0.5), extra=(), touch=False):
    """A raised surface holding a group: a rim, then the face."""
    out = {"name": name,
           "components": [rect(anchor, position, size, pivot=pivot),
                          image(colour, RADIUS + 2, touch=touch), *extra],
           "children": [{"name": name + "Rim", "components": [
               fill(), image(SURFACE_EDGE, RADIUS + 2, outline=2)]}] + list(children)}
    if not active:
        out["active"] = False
    return out


def panel(name, title, children, size=(560, 520), title_colour=INK, extra=(), active=False,
          card_colour=SURFACE, offset=(0, -40)):
    """A panel over the race or a menu: a scrim over the whole screen, which takes every press
    that misses the panel, and a card a little above the middle (clear of the banner's band)
    with the title at its top. Children are placed against the card's centre."""
    heading = text(name + "Title", title, anchor=(0.5, 0), position=(0, 56), size=(size[0] - 40, 72),
                   font=HEADING, colour=title_colour)
    return {"name": name, "active": active,
            "components": [fill(), image(SCRIM, touch=True), *extra],
            "children": [card(name + "Card", position=offset, size=size, colour=card_colour,
                              children=[heading] + list(children))]}


def column(count, spacing, centre=0):
    """The centres of `count` things stacked `spacing` apart around `centre`."""
    return [centre + (i - (count - 1) / 2) * spacing for i in range(count)]


def padlock(name, anchor=(0.5, 0.5), position=(0, 0), scale=1.0, colour=INK_DIM):
    """A padlock drawn with shapes: a ring for the shackle, a rounded body over its lower half
    and a keyhole."""
    w, h = 56 * scale, 44 * scale
    shackle = 40 * scale
    return {"name": name, "components": [rect(anchor, position, (w, h + shackle * 0.55))],
            "children": [
                {"name": name + "Shackle", "components": [
                    rect((0.5, 0), (0, 0), (shackle, shackle), pivot=(0.5, 0)),
                    image(colour, shackle / 2, outline=7 * scale)]},
                {"name": name + "Body", "components": [
                    rect((0.5, 1), (0, 0), (w, h), pivot=(0.5, 1)), image(colour, 8 * scale)]},
                {"name": name + "Keyhole", "components": [
                    rect((0.5, 1), (0, -h * 0.5), (9 * scale, 18 * scale), pivot=(0.5, 0.5)),
                    image(SURFACE, 4.5 * scale)]}]}


def coin(name, anchor=(0.5, 0.5), position=(0, 0), diameter=34, pivot=(0.5, 0.5)):
    """A coin: a gold disc with a darker rim."""
    return {"name": name, "components": [rect(anchor, position, (diameter, diameter), pivot=pivot),
                                         image(COIN, diameter / 2)],
            "children": [{"name": name + "Rim", "components": [
                fill(), image(COIN_DARK, diameter / 2, outline=max(2, diameter / 9))]}]}


def pause_icon(name, size=34):
    """Two bars, centred in the parent."""
    bar = (size * 0.3, size)
    return {"name": name, "components": [rect(size=(size, size))], "children": [
        {"name": name + side, "components": [
            rect((0.5, 0.5), (x, 0), bar), image(INK, size * 0.08)]}
        for side, x in (("Left", -size * 0.26), ("Right", size * 0.26))]}


def wallet_plate(name, label_name, anchor=(0, 0), position=(EDGE, TOP), width=230, pivot=(0, 0),
                 label_extra=(), colour=PLATE):
    """The wallet: a coin and the amount ("$ 250") on a plate. `label_extra` adds components
    to the amount's label (the component that writes it)."""
    amount = text(label_name, "$ 0", anchor=(0, 0.5), position=(62, 0), size=(width - 74, 48),
                  font=BODY, colour=COIN, align="left", pivot=(0, 0.5))
    amount["components"].extend(label_extra)
    return plate(name, anchor, position, (width, 64), pivot=pivot, colour=colour, children=[
        coin(name + "Coin", anchor=(0, 0.5), position=(14, 0), diameter=36, pivot=(0, 0.5)),
        amount])
