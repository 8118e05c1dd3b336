inherited BrokenColumnSettings: TBrokenColumnSettings
  Caption = 'Broken
end
