// The card click, which the tick runs for a press on the card.
#pragma once

// The first click on a card shows its other side, the second moves on to
// side 1 of the next card, from the last card to card 0.  Without a card
// file it does nothing.
void CardClick();
