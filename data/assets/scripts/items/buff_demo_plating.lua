-- The demo set helmet's plating, a buff its wearer gains from the helmet's first item level on.
-- The item details show the lines the buff exports: refreshStats fills them from its numbers
-- just before they are read, one icon, value and text label per line.

buff_demo_plating = { stability = 5 }

function buff_demo_plating.refreshStats()
  buff_demo_plating.GUIStatsIcons = { "icon_char_stability" }
  buff_demo_plating.GUIStatsValues = { "+" .. buff_demo_plating.stability }
  buff_demo_plating.GUIStatsLabels = { "buff_demo_plating_label" }
end
