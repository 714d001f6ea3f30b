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
from .common import GeneratorError, binding, button, fill, label, panel, rect, ref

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
    """The main menu's rewarded button, banner and coin shop."""
    return [
        {"name": "WatchVideo", "components": [
            rect((0, 0.5), (40, -40), (360, 100), pivot=(0, 0.5)),
            {"type": "Image", "color": [0.85, 0.55, 0.1, 1]},
            {"type": "Button"},
            {"type": "RewardedAdsScript"}],
         "children": [{"name": "WatchVideoLabel", "components": [
             fill(), {"type": "Label", "text": "Watch a video: +10", "fontSize": 32}]}]},
        {"name": "Banner", "components": [{"type": "BannerAdScript"}]},
        {"name": SHOP, "components": [
            {"type": "CoinShop", "shop": ref(SHOP_PANEL)}, {"type": "Littlecoinper"}]},
        button("OpenCoinShop", "Buy coins", binding(SHOP, "CoinShop.Open"), anchor=(0, 0.5),
               position=(220, 80), size=(360, 100)),
        coin_shop_panel(),
    ]


def coin_shop_panel():
    ids = products()
    packs = [pack(product, (i - (len(ids) - 1) / 2) * 360) for i, product in enumerate(ids)]
    shop = panel(SHOP_PANEL, "Coin shop", packs + [
        button("CloseCoinShop", "Close", binding(SHOP, "CoinShop.Close"), position=(0, 200),
               size=(240, 90))])
    # Darker than the race's panels: the menu's buttons must not show through the packs.
    next(c for c in shop["components"] if c["type"] == "Image")["color"] = [0.05, 0.06, 0.09, 0.96]
    return shop


def pack(product, x):
    """A purchase button of one product: its title and price come from the store."""
    name = "Pack_" + product
    at = f"{SHOP_PANEL}/{name}/"
    return {"name": name, "components": [
        rect(position=(x, 0), size=(320, 200)),
        {"type": "Image", "color": [0.16, 0.42, 0.86, 1]},
        {"type": "Button"},
        {"type": "PurchaseButton", "productId": product,
         "titleText": ref(at + name + "Title"), "priceText": ref(at + name + "Price"),
         "onPurchaseComplete": [binding(SHOP, "Littlecoinper.OnPurchasecomplete",
                                        [PACK_COINS[product]])],
         "onPurchaseFailed": [binding(SHOP, "Littlecoinper.Onpurchasefailure")]}],
        "children": [label(name + "Title", product, position=(0, -35), size=(300, 60), font=36),
                     label(name + "Price", "", position=(0, 45), size=(300, 50), font=30)]}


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
