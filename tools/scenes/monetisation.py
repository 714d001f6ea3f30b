"""The adverts and coin packs of the scenes.

Where each ad component sits, and why. A finished advert of any placement pays every live
RewardedAdsScript 10 coins, and an advert's result can arrive after a scene load. So:
- the rewarded button (RewardedAdsScript) and the banner (BannerAdScript) are in the main menu
  only, and nothing shows an advert in the main menu or from a button that leads to it;
- no advert shows in a level or from a button that starts one: the race clock would run on
  under it;
- the interstitial (InterstitialAdsScript, in the level HUD) shows only from the win panel's
  Continue and the lose panel's Level select, both on the way to the level select, which pays
  nothing;
- adcall is placed nowhere: its advert, unasked, would stand over the scene the player just
  opened, and in the main menu its finish would pay the rewarded button.
The banner stays for the rest of the run, at the bottom centre: every scene keeps that strip
(320 x 50 reference pixels) free.

The coin shop has one purchase button per product of data/store_test_catalogue.json; the
coins each pack gives are fixed here, as the argument of its completion binding."""
import json
import os

from . import catalogue
from . import ui_style as ui
from .common import GeneratorError, binding, ref

STORE_CATALOGUE = os.path.join(catalogue.DATA, "store_test_catalogue.json")
# Coins per product of the store's catalogue.
PACK_COINS = {"coins_250": 250, "coins_1000": 1000, "coins_5000": 5000}

SHOP = "CoinShop"             # the object with the CoinShop and Littlecoinper components
SHOP_PANEL = "CoinShopPanel"  # the panel it opens
INTERSTITIAL = "Interstitial"  # the level HUD's object with InterstitialAdsScript


def products():
    """The product ids of the store's catalogue, in its order; each must have its coins here."""
    with open(STORE_CATALOGUE) as f:
        ids = [p["id"] for p in json.load(f)["products"]]
    missing = [p for p in ids if p not in PACK_COINS]
    stray = [p for p in PACK_COINS if p not in ids]
    if missing or stray:
        raise GeneratorError(f"monetisation.py: coins for {missing} missing, for {stray} not sold")
    return ids


def main_menu():
    """The main menu's rewarded button and coin shop button (in its top bar), banner and coin
    shop."""
    return [
        ui.button("WatchVideo", "\u25B6 Watch a video: +10", anchor=(1, 0), pivot=(1, 0),
                  position=(-(ui.EDGE + 220 + 16), ui.TOP), size=(390, ui.TOUCH), font=ui.BODY,
                  kind="coin", extra=[{"type": "RewardedAdsScript"}]),
        {"name": "Banner", "components": [{"type": "BannerAdScript"}]},
        {"name": SHOP, "components": [
            {"type": "CoinShop", "shop": ref(SHOP_PANEL)}, {"type": "Littlecoinper"}]},
        ui.button("OpenCoinShop", "+ Coins", binding(SHOP, "CoinShop.Open"), anchor=(0, 0),
                  pivot=(0, 0), position=(ui.CORNER + 230 + 16, ui.TOP), size=(190, ui.TOUCH),
                  font=ui.BODY, kind="coin"),
        coin_shop_panel(),
    ]


PACK_SIZE = (290, 240)


def coin_shop_panel():
    ids = products()
    xs = ui.column(len(ids), PACK_SIZE[0] + 30)
    packs = [pack(product, x) for product, x in zip(ids, xs)]
    width = len(ids) * (PACK_SIZE[0] + 30) + 50
    return ui.panel(SHOP_PANEL, "Coins", packs + [
        ui.text("CoinShopNote", "Coins buy cars and races on locked tracks", position=(0, -150),
                size=(width - 80, 42), font=ui.CAPTION, colour=ui.INK_DIM),
        ui.button("CloseCoinShop", "Close", binding(SHOP, "CoinShop.Close"), anchor=(0.5, 1),
                  pivot=(0.5, 1), position=(0, -28), size=(200, ui.TOUCH), kind="quiet",
                  font=ui.BODY)], size=(width, 540))


def pack(product, x):
    """A purchase button of one product: "+N coins" and the store's price, so the real price
    never reads as the game's own "$"."""
    name = "Pack_" + product
    at = f"{SHOP_PANEL}/{SHOP_PANEL}Card/{name}/"
    return ui.card(name, position=(x, 20), size=PACK_SIZE, colour=ui.SURFACE_EDGE, touch=True,
                   extra=[{"type": "Button"},
                          {"type": "PurchaseButton", "productId": product,
                           "priceText": ref(at + name + "PricePlate/" + name + "Price"),
                           "onPurchaseComplete": [binding(SHOP, "Littlecoinper.OnPurchasecomplete",
                                                          [PACK_COINS[product]])],
                           "onPurchaseFailed": [binding(SHOP, "Littlecoinper.Onpurchasefailure")]}],
                   children=[
                       ui.coin(name + "Coin", position=(0, -70), diameter=56),
                       ui.text(name + "Title", f"+{PACK_COINS[product]} coins", position=(0, 0),
                               size=(PACK_SIZE[0] - 20, 54), font=ui.BUTTON),
                       ui.plate(name + "PricePlate", anchor=(0.5, 1), pivot=(0.5, 1), position=(0, -18),
                                size=(PACK_SIZE[0] - 40, 60), colour=ui.ACCENT, children=[
                                    ui.filling_text(name + "Price", "", font=ui.BODY)])])


def interstitial():
    """The level HUD's interstitial: it initialises the service as the level starts."""
    return {"name": INTERSTITIAL, "components": [{"type": "InterstitialAdsScript"}]}


def show_interstitial(hud, in_copy=False):
    """A binding that shows the interstitial of the level HUD whose root is at `hud`: in the
    template itself, or in a level's copy of it (`in_copy`)."""
    if in_copy:
        return binding(hud, "InterstitialAdsScript.Showfullscreenadd", below=INTERSTITIAL)
    return binding(hud + "/" + INTERSTITIAL, "InterstitialAdsScript.Showfullscreenadd")


def also_shows_interstitial(button_object, hud):
    """The button, its click also showing the HUD template's interstitial (after its own
    binding, which opens the level select)."""
    clicks = next(c for c in button_object["components"] if c["type"] == "Button")
    clicks["onClick"].append(show_interstitial(hud))
    return button_object
